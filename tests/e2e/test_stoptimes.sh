#!/usr/bin/env bash
# Stop times edited on the map: a stop added to every trip of a trip group with its estimated
# times and saved; one time edited and one stop deleted from one trip; a kill and restart brings
# all three back from the working copy, and a save writes them.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null
e2e_wait_file "$feed/stop_times.bin" 60
sleep 2

GROUP="R1-WKDY-0610-N R1-WKDY-1640-N R1-WKDY-2350-N"

# Centres the map on a point 1.5 miles across, so the point is at the middle of the map area.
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

# The rows of a trip in stop_times.txt, in stop_sequence order.
rows() { grep "^$1," "$feed/stop_times.txt" | sort -t, -k5,5n; }
# Whether a trip's times never decrease along its stop sequence.
increasing() {
  rows "$1" | awk -F, '{ if ($3 < last) bad = 1; last = $3 } END { exit bad }'
}
save_in_place() {
  e2e_drive click 1003
  e2e_drive msgbox Question Yes 60 >/dev/null
  e2e_drive msgbox Question Yes 60 >/dev/null
  e2e_wait_saved "$feed" "$1"
}

# Route R1, its trip group led by trip R1-WKDY-0610-N, then that trip.
e2e_wait_combo 1059 2 >/dev/null
e2e_expect "the trip is selected" e2e_select_trip R1 "R1-WKDY-0610-N : " R1-WKDY-0610-N "$feed"

# Add Stop Times: Church St & Elm St, which route 1 does not serve, for all trips of the group.
centre_on 45.505576 -122.607436
box_middle 215
items=$(e2e_drive dlg-items "Select Stop" 1065)
e2e_expect_eq "the stop in the box" "$items" "00001. CH_ELM--Church St & Elm St"
e2e_drive dlg-select "Select Stop" 1065 0
e2e_drive dlg-press "Select Stop" 1066
e2e_drive dialog-wait "Stop Data" 30 >/dev/null
e2e_expect_eq "the stop shown" "$(e2e_drive dlg-text "Stop Data" 1078)" "CH_ELM--Church St & Elm St"
e2e_screenshot add-dialog
e2e_drive dlg-select "Stop Data" 1081 1
e2e_drive dlg-press "Stop Data" 1011
e2e_drive msgbox Question Yes 5 >/dev/null || true  # a raised delay, when the estimate needs one
sleep 2
save_in_place T00
for t in $GROUP; do
  e2e_expect "$t serves the new stop" grep -q "^$t,.*,CH_ELM," "$feed/stop_times.txt"
  e2e_expect_eq "$t has 13 stop times" "$(rows "$t" | wc -l)" 13
  e2e_expect "$t times increase" increasing "$t"
  pos=$(rows "$t" | cut -d, -f4 | grep -n -x -e CH_ELM -e MN_CHUR | cut -d: -f1 | tr '\n' ' ')
  e2e_expect "$t: the new stop is next to Main St & Church St ($pos)" grep -qE '^(6 7|7 8) $' <<<"$pos"
done

# Edit Stop Times: the new stop's seconds in this trip only.
box_middle 219
e2e_drive dlg-select "Select Stop" 1065 0
e2e_drive dlg-press "Select Stop" 1066
e2e_drive dialog-wait "Stop Data" 30 >/dev/null
e2e_drive dlg-set "Stop Data" 1087 07
e2e_drive dlg-set "Stop Data" 1086 07
e2e_drive dlg-select "Stop Data" 1081 0
e2e_drive dlg-press "Stop Data" 1011
e2e_drive msgbox Question Yes 5 >/dev/null || true
sleep 1

# Delete Stop Times: Central Library from this trip only.
centre_on 45.510792 -122.599744
box_middle 214
e2e_drive dlg-select "Select Stop" 1065 0
e2e_drive dlg-press "Select Stop" 1066
question=$(e2e_drive msgbox Question Yes 30)
e2e_expect "the deletion is confirmed" grep -q "^ OK to delete stoptm:" <<<"$question"
e2e_drive msgbox Question No 30 >/dev/null  # not for all trips of the group
sleep 2

# The run ends abruptly; the next start restores the working copy, and a save writes it.
wineserver -k
wineserver -w
wait "$E2E_VM_PID" 2>/dev/null || true
E2E_VM_PID=""
e2e_launch "$(e2e_winpath "$feed")"
question=$(e2e_drive msgbox Question Yes 60)
e2e_expect "the restore is offered" grep -q "^Previous run of Velomark was unexpectedly ended" <<<"$question"
e2e_drive wait-window Angle 60 >/dev/null
sleep 2
save_in_place T01
e2e_expect "the edited time is kept" grep -qE "^R1-WKDY-0610-N,[0-9:]*:07,[0-9:]*:07,CH_ELM," "$feed/stop_times.txt"
e2e_expect "the other trips keep their estimate" test "$(grep -cE ',[0-9:]*:07,CH_ELM,' "$feed/stop_times.txt")" -eq 1
e2e_expect "the library is gone from the trip" test "$(rows R1-WKDY-0610-N | grep -c ',MN_LIB,')" -eq 0
e2e_expect "the library stays in the other trips" test "$(rows R1-WKDY-1640-N | grep -c ',MN_LIB,')" -eq 1
e2e_expect_eq "the trip has 12 stop times" "$(rows R1-WKDY-0610-N | wc -l)" 12
for t in $GROUP; do
  e2e_expect "$t times increase after the restore" increasing "$t"
  e2e_expect "$t still serves the new stop" grep -q "^$t,.*,CH_ELM," "$feed/stop_times.txt"
done
e2e_close
e2e_finish
