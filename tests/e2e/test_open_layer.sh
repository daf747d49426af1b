#!/usr/bin/env bash
# The control bar's "Open Street or Zone Shape File" loads the street shapefile picked in the file
# dialog and reports the records read in the status line; a file that cannot be opened gives an
# "Error" box and a status that says the reading failed.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
layer="$feed/layers/streets"
e2e_expect "the sample street layer is there" test -f "$layer.shp"
records=$(( ($(stat -c %s "$layer.shx") - 100) / 8 ))

e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null

matches() { [[ "$1" =~ $2 ]]; }

# Wait for a status line that starts with $1 (up to $2 seconds); prints the last one read.
wait_status() {
  local s="" i
  for i in $(seq $(( ${2:-30} * 5 ))); do
    s=$(e2e_drive status)
    [[ "$s" == "$1"* ]] && break
    sleep 0.2
  done
  printf '%s\n' "$s"
}

# The name is typed without its extension: the program completes it to .shp. The dialog has the
# system's default title.
e2e_drive click 204
e2e_drive filedialog "" "$(e2e_winpath "$layer")" 60
status=$(wait_status "Reading file...Done" 60)
e2e_log "status line: $status"
e2e_expect "completion text" matches "$status" "^Reading file\.\.\.Done \(#records= *${records}; max parts= *[1-9][0-9]*\)\$"
e2e_expect_eq "record count right-aligned in 7" "${status:31:7}" "$(printf '%7d' "$records")"
e2e_screenshot open-layer

e2e_drive click 204
e2e_drive filedialog "" "$(e2e_winpath "$feed/layers/nothing.shp")" 60
text=$(e2e_drive msgbox Error OK 60)
e2e_expect "error names the file" matches "$text" \
  "^Error opening: .*nothing\.shp\. Make sure this file is not open in another application and try again\.\$"
status=$(wait_status "Reading file...failed" 30)
e2e_expect_eq "failure status" "$status" "Reading file...failed"

e2e_close
e2e_expect_eq "exit code after close" "$E2E_EXIT_CODE" "0"
e2e_finish
