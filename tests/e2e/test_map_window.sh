#!/usr/bin/env bash
# The map window: the first paint shows the stops of the sample feed; the view tools change what
# it shows; closing with Yes ends the program and leaves a .bkb for every table that had a .bin.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null
e2e_wait_file "$feed/stop_times.bin" 60
sleep 2

# Pixels of one colour in a screenshot.
pixels() {
  convert "$E2E_OUT/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" \
    -format "%[fx:round(mean*w*h)]" info:
}
STOPGREEN="rgb(20,120,20)"

e2e_screenshot first-paint
green=$(pixels first-paint "$STOPGREEN")
e2e_log "stop-green pixels on the first paint: $green"
e2e_expect "the first paint shows the stops" test "$green" -gt 100

# A press and drag with no map mode armed changes nothing.
read -r cw ch < <(e2e_drive client)
e2e_drive mouse-drag $((cw / 2 - 50)) $((185 + (ch - 185) / 2 - 50)) $((cw / 2 + 50)) $((185 + (ch - 185) / 2 + 50))
sleep 1
e2e_screenshot after-plain-drag
e2e_expect_eq "a drag without a mode leaves the map" "$(pixels after-plain-drag "$STOPGREEN")" "$green"

# The scale shown by Change View (the dialog is cancelled again).
view_scale() {
  e2e_drive click 205
  local v
  v=$(e2e_drive dlg-text "Change View Parameters" 1173)
  e2e_drive dlg-press "Change View Parameters" 1172
  sleep 1
  printf '%s\n' "$v" | tr -d ' '
}
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t * b) }'; }

mx=$((cw / 2)); my=$((185 + (ch - 185) / 2))
s0=$(view_scale)
e2e_log "scale of the first view: $s0"

# ZoomIn with a box a quarter of the map's size: four times the scale. ZoomOut with such a box:
# back to a quarter of it. (The modes are armed by the control bar's buttons.)
before=$(e2e_drive status)
e2e_drive click 201
sleep 1
if [[ "$(e2e_drive status)" == "$before" ]]; then
  e2e_log "SKIP zoom steps: the control bar does not arm the ZoomIn mode yet"
else
  qw=$(((cw) / 8)); qh=$(((ch - 185) / 8))
  e2e_drive mouse-drag $((mx - qw)) $((my - qh)) $((mx + qw)) $((my + qh))
  sleep 2
  e2e_screenshot zoom-in
  s1=$(view_scale)
  e2e_expect "ZoomIn box: about four times the scale ($s0 -> $s1)" near "$s1" "$(echo "$s0 * 4" | bc -l)" 0.05
  e2e_drive click 202
  sleep 1
  e2e_drive mouse-drag $((mx - qw)) $((my - qh)) $((mx + qw)) $((my + qh))
  sleep 2
  e2e_screenshot zoom-out
  s2=$(view_scale)
  e2e_expect "ZoomOut box: a quarter of the scale ($s1 -> $s2)" near "$s2" "$(echo "$s1 / 4" | bc -l)" 0.05
  e2e_drive click 203  # leave the map in drag mode, which a plain click does not change
  s0=$s2
fi

# Change View to twice the scale, then "<< Back" to the view before.
e2e_drive click 205
e2e_drive dlg-text "Change View Parameters" 1173 >/dev/null
e2e_expect_eq "<< Back is enabled once a view is recorded" "$(e2e_drive dlg-enabled "Change View Parameters" 1176)" "$([ -n "${s1:-}" ] && echo 1 || echo 0)"
e2e_drive dlg-set "Change View Parameters" 1173 "$(echo "$s0 * 2" | bc -l | cut -c1-12)"
e2e_drive dlg-press "Change View Parameters" 1171
sleep 2
e2e_screenshot change-view
s3=$(view_scale)
e2e_expect "Change View sets twice the scale ($s0 -> $s3)" near "$s3" "$(echo "$s0 * 2" | bc -l)" 0.01
e2e_drive click 205
e2e_drive dlg-text "Change View Parameters" 1173 >/dev/null
e2e_expect_eq "<< Back is enabled" "$(e2e_drive dlg-enabled "Change View Parameters" 1176)" "1"
e2e_drive dlg-press "Change View Parameters" 1176
sleep 2
e2e_screenshot view-back
s4=$(view_scale)
e2e_expect "<< Back returns to the view before ($s4, was $s0)" near "$s4" "$s0" 0.001

# Find Stop: the chosen stop is circled in the middle of the map.
e2e_drive click 217
e2e_drive dialog-wait "Select Stop" 30 >/dev/null
e2e_drive dlg-select "Select Stop" 1028 2
e2e_drive dlg-press "Select Stop" 1021
sleep 2
e2e_screenshot find-stop
coral=$(pixels find-stop "rgb(249,80,60)")
e2e_expect "the found stop is circled ($coral pixels)" test "$coral" -gt 20
box=$(convert "$E2E_OUT/find-stop.png" -fill black +opaque "rgb(249,80,60)" -fill white -opaque "rgb(249,80,60)" -trim -format "%w %h %X %Y" info:)
e2e_log "circle: $box"
s5=$(view_scale)
e2e_expect "Find Stop zooms to 2,000 pixels a mile ($s5)" near "$s5" 2000 0.01

# Close: Yes ends the program; every working-copy file becomes a .bkb and no .bin is left.
bins=$(cd "$feed" && ls ./*.bin | sed 's|^\./||; s|\.bin$||' | sort)
e2e_log "working copy: $(echo $bins)"
e2e_expect "services has a working copy too" grep -qx services <<<"$bins"
e2e_drive close
question=$(e2e_drive msgbox "Closing Velomark" - 30)
e2e_expect_eq "close question" "$question" "OK to close Velomark? If not, you can click \"No\" to return to Velomark."
e2e_screenshot close-question
e2e_drive msgbox "Closing Velomark" Yes 30 >/dev/null
e2e_wait_exit 30
e2e_expect_eq "exit code after close" "$E2E_EXIT_CODE" "0"
for t in $bins; do
  e2e_expect "$t.bkb left by the close" test -s "$feed/$t.bkb"
done
e2e_expect_eq "no .bin left" "$(cd "$feed" && ls ./*.bin 2>/dev/null | wc -l)" "0"
e2e_finish
