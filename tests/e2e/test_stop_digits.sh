#!/usr/bin/env bash
# Edit Stop on a stop whose coordinates hold eight decimals: only the name changes, the dialog shows
# six decimals, and the saved row keeps every digit of the coordinates as the file gave them.
source "$(dirname "$0")/lib.sh"
e2e_start
feed=$(e2e_feed)
sed -i 's/^MN_SHORE,\(.*\),45\.477517,-122\.599744,/MN_SHORE,\1,45.47751723,-122.59974456,/' "$feed/stops.txt"
e2e_expect "the feed holds the eight-decimal stop" grep -q "^MN_SHORE,.*,45.47751723,-122.59974456," "$feed/stops.txt"
e2e_open "$feed"
sleep 1

# Pt.Zoom centres the map on the stop, half a mile across: the stop is at the map's centre pixel.
read -r cw ch < <(e2e_client)
mx=$((cw / 2)); my=$((185 + (ch - 185) / 2))
e2e_drive click 220
e2e_drive dialog-wait "Select New Center Point and Scale" 30 >/dev/null
e2e_drive dlg-set "Select New Center Point and Scale" 1087 45.477517
e2e_drive dlg-set "Select New Center Point and Scale" 1088 -122.599744
e2e_drive dlg-set "Select New Center Point and Scale" 1021 0.5
e2e_drive dlg-press "Select New Center Point and Scale" 1085
sleep 1

# Edit Stop: a box around the stop, its line in "Select Stop", a new name and nothing else.
e2e_drive click 208
e2e_drive mouse-drag $((mx - 6)) $((my - 6)) $((mx + 6)) $((my + 6))
e2e_drive dialog-wait "Select Stop" 30 >/dev/null
e2e_drive dlg-select "Select Stop" 1028 0
e2e_drive dlg-press "Select Stop" 1021
e2e_drive dialog-wait "Stop Data" 30 >/dev/null
e2e_expect_eq "the stop dialog shows the picked stop" "$(e2e_drive dlg-text "Stop Data" 1010)" "MN_SHORE"
e2e_expect_eq "the dialog shows six decimals" "$(e2e_drive dlg-text "Stop Data" 1019)" "45.477517"
e2e_drive dlg-set "Stop Data" 1017 "Main St & Shore Drive"
e2e_drive dlg-press "Stop Data" 1011
sleep 1
e2e_save "$feed" T00
e2e_log "saved: $(grep '^MN_SHORE,' "$feed/stops.txt")"
e2e_expect "stops.txt holds the new name" grep -q "^MN_SHORE,.*Main St & Shore Drive" "$feed/stops.txt"
e2e_expect "the row keeps every digit of its coordinates" \
  grep -q "^MN_SHORE,.*,45.47751723,-122.59974456," "$feed/stops.txt"
e2e_close
e2e_finish
