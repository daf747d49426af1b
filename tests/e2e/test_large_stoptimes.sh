#!/usr/bin/env bash
# A feed of more than a million stop times, made here: Edit Stop Times on a trip whose stop times
# are numbered above 1,000,000 changes exactly that one stop time in the saved stop_times.txt, and
# the program keeps running.
source "$(dirname "$0")/lib.sh"
e2e_start

feed="$E2E_TMP/feeds/large"
mkdir -p "$feed"
printf 'agency_id,agency_name,agency_url,agency_timezone\r\nA1,Agency,http://a.example,America/Chicago\r\n' >"$feed/agency.txt"
printf 'service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\nALL,1,1,1,1,1,1,1,20000101,20991231\r\n' >"$feed/calendar.txt"
printf 'route_id,agency_id,route_short_name,route_long_name,route_type\r\nBIG,A1,1,Big,3\r\nEDIT,A1,2,Edit,3\r\n' >"$feed/routes.txt"
# 20,000 trips of 50 stop times on route BIG (records 1 to 1,000,000), then trip EDIT1 of five stops
# of its own, far from the others (records 1,000,001 to 1,000,005).
awk 'BEGIN {
  ORS = "\r\n"
  print "stop_id,stop_name,stop_lat,stop_lon" > "'"$feed/stops.txt"'"
  for (s = 1; s <= 50; s++) printf "S%d,Stop %d,45.%06d,-122.%06d%s", s, s, s * 1000, s * 1000, ORS > "'"$feed/stops.txt"'"
  for (s = 1; s <= 5; s++) printf "E%d,Edit %d,46.000000,-120.%06d%s", s, s, s * 10000, ORS > "'"$feed/stops.txt"'"
  print "route_id,service_id,trip_id" > "'"$feed/trips.txt"'"
  for (t = 1; t <= 20000; t++) print "BIG,ALL,B" t > "'"$feed/trips.txt"'"
  print "EDIT,ALL,EDIT1" > "'"$feed/trips.txt"'"
  f = "'"$feed/stop_times.txt"'"
  print "trip_id,arrival_time,departure_time,stop_id,stop_sequence" > f
  for (t = 1; t <= 20000; t++) {
    m0 = 300 + (t % 600)
    for (s = 1; s <= 50; s++) {
      m = m0 + 2 * s
      tm = sprintf("%02d:%02d:00", int(m / 60), m % 60)
      printf "B%d,%s,%s,S%d,%d%s", t, tm, tm, s, s, ORS > f
    }
  }
  for (s = 1; s <= 5; s++) {
    m = 480 + 10 * (s - 1)
    tm = sprintf("%02d:%02d:00", int(m / 60), m % 60)
    printf "EDIT1,%s,%s,E%d,%d%s", tm, tm, s, s * 10, ORS > f
  }
}'
e2e_expect "the feed holds more than a million stop times" test "$(wc -l <"$feed/stop_times.txt")" -gt 1000001
tr -d '\r' <"$feed/stop_times.txt" | sort >"$E2E_TMP/before.txt"

e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 120 >/dev/null
e2e_wait_file "$feed/stop_times.bin" 120
sleep 2

# Route EDIT, its one trip group, trip EDIT1.
e2e_choose 1059 "EDIT : "
sleep 1
e2e_drive combo-select 1060 "$(($(e2e_drive combo 1060 | wc -l) - 1))"
sleep 1
e2e_choose 1061 "EDIT1"
sleep 1
e2e_expect "the trip is selected" grep -q "EDIT1" <<<"$(e2e_drive text 1061)"

# The map centred on stop E3, 1.5 miles across; a small box about it in the Edit Stop Times mode.
e2e_drive click 220
e2e_drive dlg-set "Select New Center Point and Scale" 1087 46.0
e2e_drive dlg-set "Select New Center Point and Scale" 1088 -120.03
e2e_drive dlg-set "Select New Center Point and Scale" 1021 1.5
e2e_drive dlg-press "Select New Center Point and Scale" 1085
sleep 2
read -r cw ch < <(e2e_client)
e2e_drive click 219
sleep 1
mx=$((cw / 2)) my=$((185 + (ch - 185) / 2))
e2e_drive mouse-drag $((mx - 8)) $((my - 8)) $((mx + 8)) $((my + 8))
items=$(e2e_drive dlg-items "Select Stop" 1065)
e2e_expect_eq "the stop time in the box" "$items" "00001. E3 (08:20:00) --Edit 3"
e2e_drive dlg-select "Select Stop" 1065 0
e2e_drive dlg-press "Select Stop" 1066
e2e_drive dialog-wait "Stop Data" 30 >/dev/null
e2e_drive dlg-set "Stop Data" 1084 25
e2e_drive dlg-select "Stop Data" 1081 0
e2e_drive dlg-press "Stop Data" 1011
sleep 2
e2e_expect "the program keeps running" e2e_drive wait-window Angle 10

e2e_save "$feed" T00
tr -d '\r' <"$feed/stop_times.txt" | sort >"$E2E_TMP/after.txt"
e2e_expect_eq "the stop time removed" "$(comm -23 "$E2E_TMP/before.txt" "$E2E_TMP/after.txt")" "EDIT1,08:20:00,08:20:00,E3,30"
e2e_expect_eq "the stop time added" "$(comm -13 "$E2E_TMP/before.txt" "$E2E_TMP/after.txt")" "EDIT1,08:20:00,08:25:00,E3,30"
e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
