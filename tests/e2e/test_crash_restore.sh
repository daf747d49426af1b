#!/usr/bin/env bash
# A crash loses nothing: Velomark loads a copy of the sample feed, with columns added that the
# tables do not hold, writes its working copy and saves the feed; the run then ends abruptly. The
# next start offers the working copy, restores it, and a save of the restored tables writes exactly
# the files of the first save, the added columns included.
source "$(dirname "$0")/lib.sh"
e2e_start

TABLES="agency calendar calendar_dates routes trips frequencies transfers pnr stops stop_times"

# The control bar's Save: both questions answered Yes.
save() {
  e2e_drive click 1003
  q1=$(e2e_drive msgbox Question Yes 60)
  q2=$(e2e_drive msgbox Question Yes 60)
  e2e_log "save: $q1 / $q2"
  e2e_expect "the backup slot $2 is offered" grep -q "extension: .$2?" <<<"$q2"
  e2e_wait_saved "$1" "$2"
}


# Columns the tables do not hold, after the known ones: one cell per row, numbered by line.
add_column() {
  local file="$1" names="$2" cell="$3"
  awk -v names="$names" -v cell="$cell" 'BEGIN { FS = OFS = "," }
    { sub(/\r$/, "") }
    NR == 1 { print $0 "," names; next }
    NF > 0 { c = cell; gsub(/N/, NR, c); print $0 "," c }' "$file" >"$file.new"
  mv "$file.new" "$file"
}
# The last comma-separated piece of every data line, sorted: the added cells of a table.
added_cells() { tr -d '\r' <"$1" | awk -F, 'NR > 1 && NF > 0 { print $NF }' | sort; }

feed=$(e2e_feed)
add_column "$feed/stop_times.txt" "timepoint,shape_dist_traveled" "1,N.5"
add_column "$feed/trips.txt" "trip_note" '"note, N"'
add_column "$feed/stops.txt" "platform_code" "PN"
mkdir -p "$E2E_TMP/input"
for t in stop_times trips stops; do cp "$feed/$t.txt" "$E2E_TMP/input/"; done
e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null
e2e_wait_file "$feed/stop_times.bin" 60
save "$feed" T00
mkdir -p "$E2E_TMP/first"
for t in $TABLES; do cp "$feed/$t.txt" "$E2E_TMP/first/"; done
for t in stop_times trips stops; do
  e2e_expect "$t.txt keeps the columns the tables do not hold" \
    test "$(head -1 "$E2E_TMP/first/$t.txt" | tr -d '\r' | awk -F, '{ print $NF }')" = \
    "$(head -1 "$E2E_TMP/input/$t.txt" | awk -F, '{ print $NF }')"
  e2e_expect "$t.txt keeps every added cell" \
    test "$(added_cells "$E2E_TMP/first/$t.txt" | md5sum)" = "$(added_cells "$E2E_TMP/input/$t.txt" | md5sum)"
done
e2e_crash
e2e_expect "the working copy outlives the crash" test -s "$feed/agency.bin"

e2e_launch "$(e2e_winpath "$feed")"
question=$(e2e_drive msgbox Question Yes 60)
e2e_expect "the restore is offered" grep -q "^Previous run of Velomark was unexpectedly ended" <<<"$question"
e2e_drive wait-window Angle 60 >/dev/null
save "$feed" T01
e2e_screenshot restored
for t in $TABLES; do
  e2e_expect "$t.txt of the restored run equals the first save" cmp -s "$E2E_TMP/first/$t.txt" "$feed/$t.txt"
done
e2e_expect "the feed was saved from a whole table" test "$(wc -l <"$feed/stop_times.txt")" -gt 250
e2e_finish
