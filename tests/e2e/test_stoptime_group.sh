#!/usr/bin/env bash
# "All trips in this group" on route RX, whose 05:30 trip has no times at Civic Center: a time
# edited in the 14:30 trip is stored for both trips (the untimed stop time is no reason to refuse);
# an edit of the 05:30 trip that would take the 14:30 trip past Civic Center is refused, the
# dialog stays open with the typed time, and "Just this trip" stores it for the 05:30 trip alone.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null
e2e_wait_file "$feed/stop_times.bin" 60
sleep 2

centre_on() {
  e2e_drive click 220
  e2e_drive dlg-set "Select New Center Point and Scale" 1087 "$1"
  e2e_drive dlg-set "Select New Center Point and Scale" 1088 "$2"
  e2e_drive dlg-set "Select New Center Point and Scale" 1021 1.5
  e2e_drive dlg-press "Select New Center Point and Scale" 1085
  sleep 2
}
# Drags a small box about the middle of the map area in the mode of button $1.
box_middle() {
  local cw ch
  read -r cw ch < <(e2e_client)
  e2e_drive click "$1"
  sleep 1
  local mx=$((cw / 2)) my=$((185 + (ch - 185) / 2))
  e2e_drive mouse-drag $((mx - 8)) $((my - 8)) $((mx + 8)) $((my + 8))
}
# Opens the "Stop Data" dialog for Market St & Main St of the selected trip.
edit_main() {
  box_middle 219
  e2e_expect "Market St & Main St in the box" grep -q "MK_MAIN" <<<"$(e2e_drive dlg-items "Select Stop" 1065)"
  e2e_drive dlg-select "Select Stop" 1065 0
  e2e_drive dlg-press "Select Stop" 1066
  e2e_drive dialog-wait "Stop Data" 30 >/dev/null
}
row() { grep "^$1,.*,MK_MAIN," "$feed/stop_times.txt" | cut -d, -f2,3; }
save_in_place() {
  e2e_drive click 1003
  e2e_drive msgbox Question Yes 60 >/dev/null
  e2e_drive msgbox Question Yes 60 >/dev/null
  e2e_wait_saved "$feed" "$1"
}

e2e_wait_combo 1059 2 >/dev/null
centre_on 45.499730 -122.600385

# The 14:30 trip leaves Main St a minute later, for all trips of the group.
e2e_expect "the 14:30 trip is selected" e2e_select_trip RX "RX-WKDY-0530-E : " RX-WKDY-1430-E "$feed"
edit_main
e2e_drive dlg-set "Stop Data" 1084 43
e2e_drive dlg-select "Stop Data" 1081 1
e2e_drive dlg-press "Stop Data" 1011
e2e_drive dialog-gone "Stop Data" 30 >/dev/null
sleep 1
save_in_place T00
e2e_expect_eq "the 14:30 trip's new time" "$(row RX-WKDY-1430-E)" "14:42:00,14:43:00"
e2e_expect_eq "the 05:30 trip moved with it" "$(row RX-WKDY-0530-E)" "05:42:00,05:43:00"

# The 05:30 trip at Main St at 05:50 for all trips: the 14:30 trip would reach Main St at 14:50,
# after its 14:45 at Civic Center.
e2e_expect "the 05:30 trip is selected" e2e_select_trip RX "RX-WKDY-0530-E : " RX-WKDY-0530-E "$feed"
edit_main
e2e_drive dlg-set "Stop Data" 1085 50
e2e_drive dlg-set "Stop Data" 1084 50
e2e_drive dlg-select "Stop Data" 1081 1
e2e_drive dlg-press "Stop Data" 1011
refusal=$(e2e_drive msgbox Error OK 30)
e2e_expect_eq "the refusal" "$refusal" "Trip RX-WKDY-1430-E would get a stop time out of order with the stop times around it. No trip changed; \"Just this trip\" changes trip RX-WKDY-0530-E alone and leaves the other trips unchanged. Returning to the stop_time dialogue for correction."
e2e_drive dialog-wait "Stop Data" 10 >/dev/null
e2e_expect_eq "the typed minutes are still shown" "$(e2e_drive dlg-text "Stop Data" 1084)" "50"
e2e_screenshot refused
e2e_drive dlg-select "Stop Data" 1081 0
e2e_drive dlg-press "Stop Data" 1011
e2e_drive dialog-gone "Stop Data" 30 >/dev/null
sleep 1
save_in_place T01
e2e_expect_eq "the 05:30 trip's new time" "$(row RX-WKDY-0530-E)" "05:50:00,05:50:00"
e2e_expect_eq "the 14:30 trip is unchanged" "$(row RX-WKDY-1430-E)" "14:42:00,14:43:00"
e2e_close
e2e_finish
