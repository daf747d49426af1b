#!/usr/bin/env bash
# Pop Out writes popout.csv for the first trip group of route R1 (with no program for CSV files the
# program stays silent); the file is edited as a spreadsheet saves it (quotes only where a cell
# needs them): one time cell retimed, a trip column added with action ADD, DELETE under another
# trip. After Pop In and Save, stop_times.txt and trips.txt differ from a Save without the Pop In by
# exactly those changes.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
base="$E2E_TMP/base"
mkdir -p "$base"

# The lines of file $2 that file $1 lacks (as sets, line ends undone).
added() { comm -13 <(tr -d '\r' <"$1" | sort) <(tr -d '\r' <"$2" | sort); }

e2e_open "$feed"

# ---- the Save to compare with
e2e_save "$feed" T00
cp "$feed/trips.txt" "$feed/stop_times.txt" "$base/"

# ---- Pop Out of route R1's first trip group
e2e_choose 1059 "R1 : "
e2e_drive combo-select 1060 0
e2e_drive click 206
e2e_wait_file "$feed/popout.csv" 30
sleep 1
pop="$feed/popout.csv"
e2e_expect "the trip row" grep -q '^"Trip_ID-->",,"R1-WKDY-0610-N",,"R1-WKDY-1640-N",,"R1-WKDY-2350-N"'$'\r''$' "$pop"
e2e_expect "the retimed cell as written" grep -q '^"Stop>MN_SHORE",.*,16:43:00 ' "$pop"
box=$(e2e_drive msgbox Information - 2 2>/dev/null || true)
e2e_expect_eq "Pop Out shows no box" "$box" ""

# ---- edited as a spreadsheet saves it: trip 1 DELETE, trip 2 retimed at MN_SHORE, a new trip
# (a copy of trip 3 twenty minutes later) with action ADD.
awk -v new="R1-E2E-ADDED" -f "$(dirname "$0")/csv.awk" -f <(echo '
  function emit(   i, s, f) {
    s = ""
    for (i = 1; i <= n; i++) {
      f = fld[i]
      if (f ~ /[",]/) { gsub(/"/, "\"\"", f); f = "\"" f "\"" }
      s = s (i > 1 ? "," : "") f
    }
    print s "\r"
  }
  function later(t,   a) {
    if (split(t, a, ":") != 3) return t
    return sprintf("%02d:%02d:%02d", a[1] + int((a[2] + 20) / 60), (a[2] + 20) % 60, a[3] + 0)
  }
  { raw = $0; sub(/\r$/, ""); parse($0) }
  fld[1] == "Trip_ID-->" { fld[n + 1] = ""; fld[n + 2] = new; n += 2; emit(); next }
  fld[1] == "Action-->" { fld[3] = "DELETE"; fld[n + 1] = ""; fld[n + 2] = "ADD"; n += 2; emit(); next }
  fld[1] == "Service_ID-->" { fld[n + 1] = ""; fld[n + 2] = fld[n]; n += 2; emit(); next }
  fld[1] == "Stop_ID" { fld[n + 1] = fld[n - 1]; fld[n + 2] = fld[n]; n += 2; emit(); next }
  fld[1] ~ /^Stop>/ {
    if (fld[1] == "Stop>MN_SHORE") fld[5] = "16:44:30"
    fld[n + 1] = later(fld[n - 1]); fld[n + 2] = fld[n]; n += 2; emit(); next
  }
  { print raw }') "$pop" >"$E2E_TMP/edited.csv"
cp "$E2E_TMP/edited.csv" "$pop"
e2e_expect "edited: actions" grep -q '^Action-->,,DELETE,,RETAIN,,RETAIN,,ADD'$'\r''$' "$pop"
e2e_expect "edited: new trip" grep -q '^Trip_ID-->,,R1-WKDY-0610-N,,R1-WKDY-1640-N,,R1-WKDY-2350-N,,R1-E2E-ADDED'$'\r''$' "$pop"

# ---- Pop In (silent when the file is sound), then Save
e2e_drive click 207
box=$(e2e_drive msgbox ERROR - 3 2>/dev/null || true)
e2e_expect_eq "Pop In shows no error" "$box" ""
e2e_save "$feed" T01
e2e_screenshot popped-in
e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_expect "Pop In summary in the report" grep -q "^Pop Out summary" "$feed/report.prn"

# trips.txt: the deleted trip gone, the added one there.
e2e_expect_eq "trips removed" "$(added "$feed/trips.txt" "$base/trips.txt" | cut -d, -f3)" "R1-WKDY-0610-N"
e2e_expect_eq "trips added" "$(added "$base/trips.txt" "$feed/trips.txt" | cut -d, -f1-3)" "R1,WKDY,R1-E2E-ADDED"

# stop_times.txt: the deleted trip's stop times and the retimed one gone; the retimed one and the
# added trip's (trip 3's twenty minutes later) there.
tr -d '\r' <"$base/stop_times.txt" >"$E2E_TMP/st"
expect_removed=$( (grep '^R1-WKDY-0610-N,' "$E2E_TMP/st"; grep '^R1-WKDY-1640-N,16:43:00,16:43:00,MN_SHORE,' "$E2E_TMP/st") | sort)
expect_added=$( (grep '^R1-WKDY-1640-N,16:43:00,16:43:00,MN_SHORE,' "$E2E_TMP/st" | sed 's/16:43:00,16:43:00/16:44:30,16:44:30/'
  grep '^R1-WKDY-2350-N,' "$E2E_TMP/st" | awk -F, -v OFS=, '
    function later(t,   a) { split(t, a, ":"); return sprintf("%02d:%02d:%02d", a[1] + int((a[2] + 20) / 60), (a[2] + 20) % 60, a[3]) }
    { $1 = "R1-E2E-ADDED"; $2 = later($2); $3 = later($3); print }') | sort)
e2e_expect "the sample trip has stop times" test -n "$expect_removed"
e2e_expect_eq "stop times removed" "$(added "$feed/stop_times.txt" "$base/stop_times.txt")" "$expect_removed"
e2e_expect_eq "stop times added" "$(added "$base/stop_times.txt" "$feed/stop_times.txt")" "$expect_added"
e2e_finish
