#!/usr/bin/env bash
# The sample feed loads: the report file holds the feed listing (routes, derived trip groups,
# trips and the stop-time blocks) and the Route combo box lists the placeholder and every route
# in byte order of their labels.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null

# The Route list is filled right after the load.
routes=$(e2e_wait_combo 1059 2)
expected="-- no route selected --
R1 : 1-Harbor - Northgate
R10 : 10-Downtown Circulator
R2 : 2-Westfield - Eastbank, via Market St
RX : X-Airfield Express"
e2e_expect_eq "route combo" "$routes" "$expected"
e2e_expect_eq "trip group combo empty" "$(e2e_drive combo 1060)" ""

report="$feed/report.prn"
e2e_wait_file "$report" 30
for title in "Routes.txt file" "derived trip groups" "trips.txt file" "frequencies.txt file" \
  "stops.txt file" "transfers.txt file" "pnr.txt file" "stop_times.txt file"; do
  e2e_expect "report has the section $title" grep -q "^$title"$'\r'"\$" "$report"
done
e2e_expect "route R1 listed" grep -q "^     1 R1  " "$report"
e2e_expect "trip groups numbered" grep -q "^     1 R" "$report"
e2e_expect "stop-time blocks" grep -q "^ last 1000"$'\r'"\$" "$report"
e2e_screenshot loaded

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
