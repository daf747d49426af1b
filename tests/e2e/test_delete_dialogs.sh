#!/usr/bin/env bash
# The delete dialogs under Wine, each change followed by a save: Delete Trip(s) removes a trip and
# its stop times, a second run of the dialog restores it, and Delete Route removes a route with its
# trips and their stop times.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_open "$feed"
stop_times() { grep -c "^$1," "$feed/stop_times.txt" || true; }

# Delete Specific Trip: the selected trip goes, with its stop times.
e2e_select_trip R1 R1-WKDY-0610-N R1-WKDY-1640-N
e2e_drive click 212
caption="Select Trip or Trip Group to Delete Action"
e2e_expect_eq "the trip offered" "$(e2e_drive dlg-text "$caption" 1026)" "R1-WKDY-1640-N"
e2e_drive dlg-press "$caption" 1028
e2e_save "$feed" T00
e2e_expect "the trip is not saved" test -z "$(grep ",R1-WKDY-1640-N," "$feed/trips.txt")"
e2e_expect_eq "its stop times are not saved" "$(stop_times R1-WKDY-1640-N)" 0

# Restore Specific Trip in a second run: the trip and its stop times are saved again.
e2e_drive click 212
e2e_expect_eq "the restore list" "$(e2e_drive dlg-items "$caption" 1031)" "1 : R1-WKDY-1640-N"
e2e_drive dlg-select "$caption" 1031 0
e2e_drive dlg-press "$caption" 1030
e2e_expect "the restore is announced" grep -q "^ restoring trip     3 : R1-WKDY-1640-N" \
  <<<"$(e2e_drive msgbox Information OK 30)"
e2e_save "$feed" T01
e2e_expect "the trip is saved again" grep -q "^R1,WKDY,R1-WKDY-1640-N," "$feed/trips.txt"
e2e_expect_eq "with its stop times" "$(stop_times R1-WKDY-1640-N)" 12

# Delete Route: route 2 goes with its trips and their stop times.
e2e_choose 1059 "R2 : "
e2e_drive click 218
e2e_expect_eq "the route offered" "$(e2e_drive dlg-text "Select Route Delete Action" 1059)" \
  "R2 : 2-Westfield - Eastbank, via Market St"
e2e_drive dlg-press "Select Route Delete Action" 1061
e2e_save "$feed" T02
e2e_expect "the route is not saved" test -z "$(grep "^R2," "$feed/routes.txt")"
e2e_expect "its trips are not saved" test -z "$(grep "^R2," "$feed/trips.txt")"
e2e_expect_eq "their stop times are not saved" "$(grep -c "^R2-" "$feed/stop_times.txt" || true)" 0
e2e_expect "the other routes are saved" grep -q "^R10," "$feed/routes.txt"
e2e_screenshot after-deletes

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
