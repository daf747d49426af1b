#!/usr/bin/env bash
# The trip editor under Wine, each change followed by a save: Edit Trip moves a trip 10 minutes
# later (its stop times without their own time keep none), Add Trip copies a trip's stop times to
# a new trip, and a shift made just before a crash is restored at the next start and saved.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_open "$feed"

# Edit Trip: the express of 05:30 starts at 05:40.
e2e_select_trip RX RX-WKDY-0530-E RX-WKDY-0530-E
e2e_drive click 216
e2e_expect_eq "the own start" "$(e2e_drive dlg-text "Trip Data" 1021)" "05:30:00   "
e2e_drive dlg-set "Trip Data" 1025 05
e2e_drive dlg-set "Trip Data" 1026 40
e2e_drive dlg-press "Trip Data" 1041
e2e_expect_eq "the shift question" "$(e2e_drive msgbox Question Yes 30)" \
  "Stop times from will be adjusted by    10.00 minutes. Click Yes to Confirm or No to not adjust stop times."
e2e_save "$feed" T00
shifted=$(grep "^RX-WKDY-0530-E," "$feed/stop_times.txt" | tr -d '\r' | cut -d, -f1-4)
e2e_expect_eq "the shifted stop times" "$shifted" "RX-WKDY-0530-E,05:40:00,05:40:00,WFLD
RX-WKDY-0530-E,,,MK_COLL
RX-WKDY-0530-E,05:52:00,05:52:00,MK_MAIN
RX-WKDY-0530-E,,,MK_CIVIC
RX-WKDY-0530-E,06:02:00,06:02:00,EBK_B
RX-WKDY-0530-E,06:07:00,06:07:00,AF_BPARK
RX-WKDY-0530-E,06:12:00,06:12:00,AF_TERM"

# Add Trip: a copy of the selected trip at 06:40, with its stop times.
e2e_drive click 213
e2e_drive dlg-set "Trip Data" 1052 RX-WKDY-0640-E
e2e_drive dlg-select "Trip Data" 1059 1
e2e_drive dlg-set "Trip Data" 1025 06
e2e_drive dlg-set "Trip Data" 1026 40
e2e_drive dlg-press "Trip Data" 1041
e2e_expect "the copy question" grep -q "^Stop times from RX-WKDY-0530-E will be added to this trip with a time offset of    60.00 minutes" \
  <<<"$(e2e_drive msgbox Question Yes 30)"
e2e_save "$feed" T01
e2e_expect "the new trip is saved" grep -q "^RX,WKDY,RX-WKDY-0640-E," "$feed/trips.txt"
copied=$(grep "^RX-WKDY-0640-E," "$feed/stop_times.txt" | tr -d '\r' | cut -d, -f1-4)
e2e_expect_eq "the copied stop times" "$(sed -n '1p;7p' <<<"$copied")" "RX-WKDY-0640-E,06:40:00,06:40:00,WFLD
RX-WKDY-0640-E,07:12:00,07:12:00,AF_TERM"
e2e_expect_eq "every stop time copied" "$(wc -l <<<"$copied")" 7
e2e_expect_eq "the new trip is selected" "$(e2e_drive text 1061)" "06:40:00   --RX : RX-WKDY-0640-E"

# A shift of the new trip, then a crash: the next start restores it from the working copy.
before=$(e2e_mtime "$feed/stop_times.bin")
e2e_drive click 216
e2e_drive dlg-set "Trip Data" 1025 06
e2e_drive dlg-set "Trip Data" 1026 50
e2e_drive dlg-press "Trip Data" 1041
e2e_drive msgbox Question Yes 30 >/dev/null
for i in $(seq 300); do
  [ "$(e2e_mtime "$feed/stop_times.bin")" != "$before" ] && break
  sleep 0.1
done
sleep 1
e2e_crash
e2e_launch "$(e2e_winpath "$feed")"
e2e_expect "the restore is offered" grep -q "^Previous run of Velomark was unexpectedly ended" \
  <<<"$(e2e_drive msgbox Question Yes 60)"
e2e_drive wait-window Angle 60 >/dev/null
e2e_save "$feed" T02
e2e_expect "the restored shift is saved" grep -q "^RX-WKDY-0640-E,06:50:00,06:50:00,WFLD," "$feed/stop_times.txt"
e2e_expect "the earlier shift is kept" grep -q "^RX-WKDY-0530-E,05:40:00,05:40:00,WFLD," "$feed/stop_times.txt"
e2e_screenshot after-restore

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
