#!/usr/bin/env bash
# Velomark starts on a feed folder argument: the title names the folder exactly, the control bar
# shows every control at its place over the full width of the window, and the window closes cleanly.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
arg=$(e2e_winpath "$feed")
e2e_launch "$arg"
e2e_drive wait-window Angle 60 >/dev/null

e2e_expect_eq "title" "$(e2e_drive title)" "Velomark v2.01-$arg"
status=$(e2e_drive status)
e2e_log "status line: $status"
e2e_expect "a status line is shown" test -n "$status"

# The control bar's controls: id|class|text|x,y,w,h in dialog units (combo heights are their lists').
expected='1002|Static|*|8,1,192,8
65535|Static|Operating Day|9,31,48,8
1058|SysDateTimePick32|*|8,40,73,12
65535|Static|Route|9,55,83,8
1059|ComboBox||8,65,274,0
65535|Static|Trip Group|7,82,83,8
1060|ComboBox||7,93,274,0
65535|Static|Trip|286,83,13,8
1061|ComboBox||286,93,252,0
204|Button|Open Street or Zone Shape File|288,0,118,11
205|Button|Change View|408,0,51,11
220|Button|Pt.Zoom|464,0,45,11
201|Button|ZoomIn|514,0,46,11
202|Button|ZoomOut|564,0,46,11
203|Button|Drag|614,0,46,11
238|Button|Add Agency|289,16,69,11
234|Button|Edit Agency|289,28,69,11
239|Button|Add Calendar Record|367,16,76,11
235|Button|Edit Calendar Record|367,28,76,11
240|Button|Add Calendar Date|449,16,89,11
236|Button|Edit Calendar Date|449,29,89,11
237|Button|Show Active Service IDs|552,22,89,11
221|Button|Define GTFS Restructure|87,38,58,24
222|Button|Apply/Save GTFS Restructure|149,38,68,24
223|Button|Show Operating Stastistics|221,38,61,24
209|Button|Add Stop|288,43,37,11
208|Button|Edit Stop|288,55,37,11
217|Button|Find Stop|288,67,37,11
211|Button|Add Route|329,43,46,11
210|Button|Edit Route|329,55,46,11
218|Button|Delete Route|329,67,46,11
213|Button|Add Trip|378,43,51,11
216|Button|Edit Trip|378,55,51,11
212|Button|Delete Trip(s)|378,67,51,11
215|Button|Add Stop Times|433,43,67,11
219|Button|Edit Stop Times|433,55,67,11
214|Button|Delete Stop Times|433,67,67,11
227|Button|Add Freq.|503,43,51,11
228|Button|Edit Freq.|503,55,51,11
229|Button|Delete Freq.|503,67,51,11
225|Button|Add PNR|558,43,42,11
224|Button|Edit PNR|558,55,42,11
226|Button|Find PNR|558,67,42,11
230|Button|Add Transfer|603,43,57,11
231|Button|Edit Transfer|603,55,57,11
232|Button|Find Transfer|604,67,56,11
206|Button|Pop Out|549,90,37,15
207|Button|Pop In|588,90,34,15
1003|Button|Save|625,90,34,15'

controls=$(e2e_drive controls)
printf '%s\n' "$controls" >"$E2E_OUT/controls.txt"
report=$(awk -F'|' -v expected="$expected" '
  BEGIN { n = split(expected, rows, "\n") }
  $1 == "bar" { bar = $2; client = $4; next }
  { key = $1 "|" $2 "|" $3; seen[key] = $5; vis[key] = $4; byid[$1] = $5 }
  END {
    # Pixels per dialog unit, from the Drag (x) and Save (y) buttons.
    split(byid[203], d, ","); split(byid[1003], s, ",");
    xs = d[1] / 614; ys = s[2] / 90;
    bad = 0
    for (i = 1; i <= n; i++) {
      split(rows[i], e, "|"); split(e[4], du, ",")
      found = ""
      for (k in seen) {
        split(k, f, "|")
        if (f[1] == e[1] && f[2] == e[2] && (e[3] == "*" || f[3] == e[3]) && !(k in used)) { found = k; break }
      }
      if (found == "") { print "missing control " rows[i]; bad++; continue }
      used[found] = 1
      if (vis[found] != 1) { print "hidden control " rows[i]; bad++ }
      split(seen[found], px, ",")
      want[1] = du[1] * xs; want[2] = du[2] * ys; want[3] = du[3] * xs; want[4] = du[4] * ys
      for (j = 1; j <= 4; j++) {
        if (j == 4 && du[4] == 0) continue
        diff = px[j] - want[j]; if (diff < 0) diff = -diff
        if (diff > 2.5) { print "misplaced control " rows[i] " at " seen[found]; bad++; break }
      }
    }
    split(bar, b, ","); split(client, c, ",")
    if (b[1] != 0 || b[2] != 0 || b[3] != c[1] || b[4] != 185)
      { print "control bar at " bar " in a client area of " client; bad++ }
    print "problems " bad
  }' <<<"$controls")
printf '%s\n' "$report" >&2
e2e_expect_eq "control bar check" "$(tail -n 1 <<<"$report")" "problems 0"

day=$(awk -F'|' '$1 == 1058 { print $3 }' <<<"$controls")
e2e_expect "operating day shown as M/dd/yyyy (got $day)" grep -Eq '^[1-9][0-2]?/[0-3][0-9]/[0-9]{4}$' <<<"$day"

e2e_screenshot startup
e2e_close
e2e_expect_eq "exit code after close" "$E2E_EXIT_CODE" "0"
e2e_finish
