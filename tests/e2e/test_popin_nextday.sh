#!/usr/bin/env bash
# Pop In's next-day rule on a trip whose first stop has a dwell (T2: A arrives 09:00, departs 09:05):
# B typed 09:03, inside that dwell, is a review error naming the trip, the stop and the time, and
# nothing changes; B typed 08:55, five minutes before A's arrival, runs the trip backwards, an error
# naming both stops; the trip typed over midnight (A 23:50, then 00:10, 00:20 and 00:30) takes the
# times 12 hours and more before the one above as the next day, each listed in the report, and the
# Save writes the moved times.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed "$(dirname "$0")/fixtures/dwell")
pop="$feed/popout.csv"
base="$E2E_TMP/base"
mkdir -p "$base"

# Sets trip T2's time cells of the Pop Out file, as a spreadsheet saves the file: each argument is a
# stop and its time, "B=09:03:00".
retime() {
  awk -v times="$*" -f "$(dirname "$0")/csv.awk" -f <(echo '
    function emit(   i, s, f) {
      s = ""
      for (i = 1; i <= n; i++) {
        f = fld[i]
        if (f ~ /[",]/) { gsub(/"/, "\"\"", f); f = "\"" f "\"" }
        s = s (i > 1 ? "," : "") f
      }
      print s "\r"
    }
    BEGIN { k = split(times, pair, " "); for (i = 1; i <= k; i++) { split(pair[i], p, "="); at["Stop>" p[1]] = p[2] } }
    { raw = $0; sub(/\r$/, ""); parse($0) }
    fld[1] == "Trip_ID-->" { for (i = 1; i <= n; i++) if (fld[i] == "T2") col = i }
    col && (fld[1] in at) { fld[col] = at[fld[1]]; emit(); next }
    { print raw }') "$E2E_TMP/popout.csv" >"$pop"
}

e2e_open "$feed"
e2e_save "$feed" T00
cp "$feed/stop_times.txt" "$base/"

# ---- Pop Out of route PR's trip group
e2e_choose 1059 "PR : "
e2e_drive combo-select 1060 0
e2e_drive click 206
e2e_wait_file "$pop" 30
sleep 1
e2e_expect "the trip row" grep -q '^"Trip_ID-->",,"T1",,"T2"'$'\r''$' "$pop"
e2e_expect "A's dwell in its code" grep -q '^"Stop>A",.*,09:00:00 *,TPPD300' "$pop"
cp "$pop" "$E2E_TMP/popout.csv"

# ---- B at 09:03, inside A's dwell: the review refuses the file and shows the report
retime B=09:03:00
e2e_expect "edited: B at 09:03" grep -q '^Stop>B,.*,09:03:00' "$pop"
e2e_drive click 207
box=$(e2e_drive msgbox ERROR OK 30)
e2e_expect_eq "the review's box" "$box" \
  "     1 errors found in pop in file.  Report file will open and errors are shown at end. Please correct pop out file and try to pop in again."
editor=$(e2e_drive close-window Notepad 60)
e2e_log "text editor: $editor"
e2e_expect "the dwell error in the report" grep -q \
  "^ERROR, time coded for a stop falls within the dwell of the stop before it (from its arrival to its departure): trip T2 stop B 09:03:00"$'\r''$' \
  "$feed/report.prn"

# ---- B at 08:55, five minutes before A's arrival: no trip over midnight, the trip runs backwards
retime B=08:55:00
e2e_drive click 207
box=$(e2e_drive msgbox ERROR OK 30)
e2e_expect_eq "the review's box, again" "$box" \
  "     1 errors found in pop in file.  Report file will open and errors are shown at end. Please correct pop out file and try to pop in again."
editor=$(e2e_drive close-window Notepad 60)
e2e_expect "the backwards error in the report" grep -q \
  "^ERROR, time coded for a stop leaves the trip running backwards further than before: trip T2 stop A 09:05:00, then stop B 08:55:00"$'\r''$' \
  "$feed/report.prn"

# ---- over midnight: 00:10 under 23:50 is the next day, and so are C and D typed after it
retime A=23:50:00 B=00:10:00 C=00:20:00 D=00:30:00
e2e_drive click 207
box=$(e2e_drive msgbox ERROR - 3 2>/dev/null || true)
e2e_expect_eq "Pop In shows no error" "$box" ""
e2e_save "$feed" T01
e2e_screenshot popped-in
e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0

e2e_expect_eq "the times taken as a later day, listed" \
  "$(grep '^Time taken as a later day: ' "$feed/report.prn" | tr -d '\r')" \
  "Time taken as a later day: trip T2 stop B stored as 24:10:00
Time taken as a later day: trip T2 stop C stored as 24:20:00
Time taken as a later day: trip T2 stop D stored as 24:30:00"
e2e_expect_eq "T2 as saved" "$(grep '^T2,' "$feed/stop_times.txt" | tr -d '\r')" \
  "T2,23:50:00,23:55:00,A,1
T2,24:10:00,24:10:00,B,2
T2,24:20:00,24:20:00,C,3
T2,24:30:00,24:30:00,D,4"
e2e_expect_eq "T1 as before" "$(grep '^T1,' "$feed/stop_times.txt")" "$(grep '^T1,' "$base/stop_times.txt")"
e2e_finish
