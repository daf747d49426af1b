#!/usr/bin/env bash
# Stops, park-and-rides and transfers edited on the map: Edit Stop renames a stop and a save
# changes only its line of stops.txt; Add Stop, Add PNR and Add Transfer add records; after the
# run is killed the next start restores them from the working copy, and a save writes them out.
source "$(dirname "$0")/lib.sh"
e2e_start
feed=$(e2e_feed)
e2e_open "$feed"
sleep 1

# Pt.Zoom centres the map on a place, half a mile across: that place is at the map's centre pixel.
read -r cw ch < <(e2e_client)
mx=$((cw / 2)); my=$((185 + (ch - 185) / 2))
centre_on() {
  e2e_drive click 220
  e2e_drive dialog-wait "Select New Center Point and Scale" 30 >/dev/null
  e2e_drive dlg-set "Select New Center Point and Scale" 1087 "$1"
  e2e_drive dlg-set "Select New Center Point and Scale" 1088 "$2"
  e2e_drive dlg-set "Select New Center Point and Scale" 1021 0.5
  e2e_drive dlg-press "Select New Center Point and Scale" 1085
  sleep 1
}
# Picks the first line of a pick dialog and presses its OK.
pick_first() {
  e2e_drive dialog-wait "$1" 30 >/dev/null
  e2e_log "$1: $(e2e_drive dlg-items "$1" 1028 | head -3)"
  e2e_drive dlg-select "$1" 1028 0
  e2e_drive dlg-press "$1" 1021
}
box_at() { e2e_drive mouse-drag $(($1 - 6)) $(($2 - 6)) $(($1 + 6)) $(($2 + 6)); }

# A save before any edit: the stops.txt that the edit is compared with.
e2e_save "$feed" T00
cp "$feed/stops.txt" "$E2E_TMP/stops.before"

centre_on 45.477517 -122.599744  # Main St & Shore Dr

# Edit Stop: a box around the stop, its line in "Select Stop", a new name.
e2e_drive click 208
box_at $mx $my
pick_first "Select Stop"
e2e_drive dialog-wait "Stop Data" 30 >/dev/null
e2e_expect_eq "the stop dialog shows the picked stop" "$(e2e_drive dlg-text "Stop Data" 1010)" "MN_SHORE"
e2e_drive dlg-set "Stop Data" 1017 "Main St & Shore Drive"
e2e_drive dlg-press "Stop Data" 1011
sleep 1
e2e_save "$feed" T01
e2e_expect "stops.txt holds the new name" grep -q "^MN_SHORE,.*Main St & Shore Drive" "$feed/stops.txt"
e2e_expect_eq "only the edited stop's line changed" \
  "$(diff "$E2E_TMP/stops.before" "$feed/stops.txt" | grep '^[<>]' | cut -d, -f1 | tr '\n' ' ' || true)" "< MN_SHORE > MN_SHORE "

# Add Stop: a click a hundred pixels south-east of the centre.
e2e_drive click 209
e2e_drive mouse-click $((mx + 100)) $((my + 100))
e2e_drive dialog-wait "Stop Data" 30 >/dev/null
e2e_drive dlg-set "Stop Data" 1010 "SHORE_NEW"
e2e_drive dlg-set "Stop Data" 1017 "Shore Dr & New Rd"
e2e_drive dlg-press "Stop Data" 1011
sleep 1

# Add PNR: a click a hundred pixels south-west of the centre.
e2e_drive click 225
e2e_drive mouse-click $((mx - 100)) $((my + 100))
e2e_drive dialog-wait "PNR Definition" 30 >/dev/null
e2e_drive dlg-set "PNR Definition" 1096 "Shore Lot"
e2e_drive dlg-press "PNR Definition" 1103
sleep 1

# Add Transfer: from the edited stop to the new one.
e2e_drive click 230
e2e_drive msgbox Question Yes 30 >/dev/null
box_at $mx $my
pick_first 'Select stop to be "from stop" for this transfer'
transfer_dialog=$(e2e_caption IDD_TRANSFER)
e2e_drive dialog-wait "$transfer_dialog" 30 >/dev/null
e2e_expect_eq "the from stop is filled in" "$(e2e_drive dlg-text "$transfer_dialog" 1122)" "MN_SHORE"
e2e_drive dlg-press "$transfer_dialog" 1130
sleep 1
box_at $((mx + 100)) $((my + 100))
pick_first 'Select stop to be "to stop" for this transfer'
e2e_drive dialog-wait "$transfer_dialog" 30 >/dev/null
e2e_expect_eq "the to stop is filled in" "$(e2e_drive dlg-text "$transfer_dialog" 1123)" "SHORE_NEW"
e2e_drive dlg-set "$transfer_dialog" 1125 "240"
e2e_drive dlg-press "$transfer_dialog" 1132
sleep 1
e2e_screenshot edited

# The run is killed; the next start restores the edits from the working copy.
e2e_crash
e2e_launch "$(e2e_winpath "$feed")"
question=$(e2e_drive msgbox Question Yes 60)
e2e_expect "the restore is offered" grep -q "^Previous run of Velomark was unexpectedly ended" <<<"$question"
e2e_drive wait-window Angle 60 >/dev/null
e2e_save "$feed" T02
e2e_expect "stops.txt keeps the new name" grep -q "^MN_SHORE,.*Main St & Shore Drive" "$feed/stops.txt"
e2e_expect "stops.txt holds the added stop" grep -q "^SHORE_NEW,.*Shore Dr & New Rd" "$feed/stops.txt"
e2e_expect "pnr.txt holds the added park-and-ride" grep -q "^Shore Lot," "$feed/pnr.txt"
e2e_expect "transfers.txt holds the added transfer" grep -q "^MN_SHORE,SHORE_NEW,2,240" "$feed/transfers.txt"
e2e_close
e2e_finish
