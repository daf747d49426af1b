#!/usr/bin/env bash
# "Show Operating Stastistics" writes OpStats.prn and shows it in notepad. "Define GTFS Restructure"
# writes the definition file; edited as a user would (route R2 dropped, R1 renamed L1 with route
# type 2, only the stops in use), "Apply/Save GTFS Restructure" writes a reduced feed into a second
# folder, which holds exactly the kept routes with their trips, frequencies, stop times and stops,
# every reference intact, and loads in Velomark; the feed's own table files stay as they were.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
out="$E2E_TMP/restructured"
mkdir -p "$out"
csvawk="$(dirname "$0")/csv.awk"

# The values of a column of a CSV file (by header name), one per line, quotes undone.
csvcol() {
  awk -v want="$2" -f "$csvawk" -f <(echo '
    { sub(/\r$/, "") }
    NR == 1 { n = parse($0); for (i = 1; i <= n; i++) if (fld[i] == want) col = i; next }
    col { parse($0); print fld[col] }') "$1"
}
# The rows of a CSV file whose column $2 holds one of the values listed in file $3 (header kept).
csvrows() {
  awk -v want="$2" -v listfile="$3" -f "$csvawk" -f <(echo '
    BEGIN { while ((getline v < listfile) > 0) keep[v] = 1 }
    { sub(/\r$/, "") }
    NR == 1 { n = parse($0); for (i = 1; i <= n; i++) if (fld[i] == want) col = i; next }
    { parse($0); if (fld[col] in keep) print }') "$1"
}
sorted() { sort -u | sed '/^$/d'; }

# Waits until the Route list is filled, that is, the feed is loaded.
wait_loaded() {
  local i
  for i in $(seq 60); do
    [ "$(e2e_drive combo 1059 | grep -c .)" -ge 2 ] && return 0
    sleep 1
  done
  e2e_log "the feed did not load"
  return 1
}

sums() { (cd "$feed" && md5sum ./*.txt); }
before=$(sums)

e2e_launch "$(e2e_winpath "$feed")"
e2e_drive wait-window Angle 60 >/dev/null
wait_loaded

# ---- operating statistics: written, then shown in notepad until it is closed
e2e_drive click 223
e2e_wait_file "$feed/OpStats.prn" 30
editor=$(e2e_drive close-window Notepad 60)
e2e_log "editor: $editor"
e2e_expect "editor shows OpStats.prn" grep -qi "OpStats" <<<"$editor"
e2e_expect "statistics title" grep -q "^Operating Statistics Report"$'\r'"\$" "$feed/OpStats.prn"
e2e_expect "statistics summary" grep -q "^Revenue Vehicle Hours  " "$feed/OpStats.prn"
e2e_expect "statistics trip table" grep -q "^Trip-Level Summary"$'\r'"\$" "$feed/OpStats.prn"

# ---- the definition file, edited as a user would
defs="$feed/GTFS_Restructure_Definitions.csv"
e2e_drive click 221
e2e_wait_file "$defs" 30
sleep 1
e2e_expect "route R2 listed" grep -q '^"Rte#   2","'"'"'R2",' "$defs"
e2e_expect "stop HARB1 listed" grep -q '^"Stp#     2","HARB1","Harbor Station, Bay 1",' "$defs"
sed -i -e 's/^"Allstops?",">>>>","ALL"/"Allstops?",">>>>","IN-USE"/' \
  -e '/^"Rte#[ 0-9]*","'"'"'R2",/s/"KEEP",,,,/"DROP",,,,/' \
  -e '/^"Rte#[ 0-9]*","'"'"'R1",/s/"KEEP",,,,/"KEEP","L1",,,2/' "$defs"
e2e_expect "definition file edited" grep -q '"KEEP","L1",,,2'$'\r'"\$" "$defs"

# ---- applied into the second folder
e2e_drive click 222
e2e_drive filedialog "Identify the place to create restructured agency.txt and all other GTFS files" \
  "$(e2e_winpath "$out")\\agency" 60
question=$(e2e_drive msgbox Question Yes 60)
e2e_expect_eq "save question" "$question" "Restructured file to be saved to directory: $(e2e_winpath "$out")\\. Full details at end of report.prn file in original GTFS directory.  Click Yes to proceed or no to cancel."
e2e_wait_file "$out/stop_times.txt" 60
sleep 1
e2e_screenshot restructured

# Kept: R1 (as L1), R10 and RX with their trips; R2 and its trips gone.
e2e_expect_eq "routes" "$(csvcol "$out/routes.txt" route_id | tr '\n' ' ')" "L1 R10 RX "
e2e_expect_eq "L1 type" "$(grep '^L1,' "$out/routes.txt" | cut -d, -f6)" "2"
csvcol "$feed/trips.txt" route_id >"$E2E_TMP/r"
csvcol "$feed/trips.txt" trip_id >"$E2E_TMP/t"
paste -d' ' "$E2E_TMP/r" "$E2E_TMP/t" | awk '$1 != "R2" { print $2 }' | sorted >"$E2E_TMP/kept-trips"
e2e_expect_eq "trips" "$(csvcol "$out/trips.txt" trip_id | sorted)" "$(cat "$E2E_TMP/kept-trips")"
e2e_expect_eq "trips of R1 carry L1" "$(paste -d' ' "$E2E_TMP/r" "$E2E_TMP/t" | awk '$1 == "R1"' | wc -l)" \
  "$(csvcol "$out/trips.txt" route_id | grep -c '^L1$')"
e2e_expect_eq "frequencies" "$(csvrows "$feed/frequencies.txt" trip_id "$E2E_TMP/kept-trips" | sort)" \
  "$(tail -n +2 "$out/frequencies.txt" | tr -d '\r' | sort)"
e2e_expect_eq "stop times" "$(csvrows "$feed/stop_times.txt" trip_id "$E2E_TMP/kept-trips" | wc -l)" \
  "$(($(wc -l <"$out/stop_times.txt") - 1))"
# Exactly the stops served and their stations; every reference names a stop of the new feed.
csvcol "$out/stops.txt" stop_id | sorted >"$E2E_TMP/stops"
e2e_expect_eq "stops in use and their stations" \
  "$( (csvcol "$out/stop_times.txt" stop_id; csvcol "$out/stops.txt" parent_station) | sorted)" "$(cat "$E2E_TMP/stops")"
e2e_expect_eq "stop-time trips" "$(csvcol "$out/stop_times.txt" trip_id | sorted)" "$(cat "$E2E_TMP/kept-trips")"
e2e_expect_eq "parent stations" "$(csvcol "$out/stops.txt" parent_station | sorted | grep -vxFf "$E2E_TMP/stops")" ""
e2e_expect_eq "transfer stops" "$( (csvcol "$out/transfers.txt" from_stop_id; csvcol "$out/transfers.txt" to_stop_id) |
  sorted | grep -vxFf "$E2E_TMP/stops")" ""
e2e_expect "the station of a kept bay is kept" grep -qx HARB "$E2E_TMP/stops"
e2e_expect "its bay is kept" grep -qx HARB1 "$E2E_TMP/stops"
e2e_expect_eq "the bay keeps its station" "$(grep '^HARB1,' "$out/stops.txt" | grep -c ',HARB,')" 1

# The feed's own files are unchanged; its report holds the listing.
e2e_expect_eq "feed files unchanged" "$(sums)" "$before"
report="$feed/report.prn"
e2e_expect "listing" grep -q "^Restructure Parameters"$'\r'"\$" "$report"
e2e_expect "in-use stops" grep -q "^Stops to be included: In-use stops for routes currently being saved" "$report"
e2e_expect "dropped route listed" grep -q "^Drop:        [0-9]R2  " "$report"
e2e_expect "no bay unlinked" test -z "$(grep '^Unlink:' "$report")"

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0

# ---- the restructured feed loads cleanly
e2e_launch "$(e2e_winpath "$out")"
e2e_drive wait-window Angle 60 >/dev/null
wait_loaded
routes=$(e2e_drive combo 1059)
e2e_expect "L1 listed" grep -q "^L1 : " <<<"$routes"
e2e_expect "R2 not listed" test -z "$(grep "^R2 : " <<<"$routes")"
e2e_expect "no load errors" test -z "$(grep -i "error" "$out/report.prn")"
e2e_screenshot restructured-loaded
e2e_close
e2e_expect_eq "exit code of the restructured feed" "$E2E_EXIT_CODE" 0
e2e_finish
