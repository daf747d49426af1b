#!/usr/bin/env bash
# A loop trip whose stop_times rows stand in reverse order (its second call at its first stop comes
# first in the file): Pop Out of its trip group and Pop In of the untouched file, then Save, writes
# the same trips.txt and stop_times.txt as a Save without them.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
base="$E2E_TMP/base"
mkdir -p "$base"

# The loop trip's rows reversed in place.
st="$feed/stop_times.txt"
{
  head -n 1 "$st"
  awk -F, 'NR > 1 && $1 != "R10-WKDY-LOOP"' "$st"
  awk -F, 'NR > 1 && $1 == "R10-WKDY-LOOP"' "$st" | tac
} >"$E2E_TMP/st" && cp "$E2E_TMP/st" "$st"
e2e_expect "the loop's last call stands first" \
  test "$(grep -m 1 '^R10-WKDY-LOOP,' "$st" | cut -d, -f2,4)" = "07:16:00,MK_ELM"

e2e_open "$feed"

# ---- the Save to compare with
e2e_save "$feed" T00
cp "$feed/trips.txt" "$feed/stop_times.txt" "$base/"

# ---- Pop Out of route R10's trip group, Pop In of the file as it was written, Save
e2e_choose 1059 "R10 : "
e2e_drive combo-select 1060 0
e2e_drive click 206
# The group has frequency records: the trips alone are popped out.
q=$(e2e_drive msgbox Question No 30)
e2e_expect "the frequency question" test -n "$q"
e2e_wait_file "$feed/popout.csv" 30
sleep 1
pop="$feed/popout.csv"
e2e_expect "the loop's first call at MK_ELM in its first row" \
  grep -q '^"Stop>MK_ELM",[^,]*,07:00:00 ' "$pop"
e2e_expect "its second call in the last row" \
  sh -c "grep '^\"Stop>MK_ELM\"' '$pop' | tail -n 1 | grep -q ',07:16:00 '"
e2e_drive click 207
box=$(e2e_drive msgbox ERROR - 3 2>/dev/null || true)
e2e_expect_eq "Pop In shows no error" "$box" ""
e2e_save "$feed" T01
e2e_screenshot popped-in
e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_expect "Pop In summary in the report" grep -q "^Pop Out summary" "$feed/report.prn"
e2e_expect "trips.txt as the plain Save wrote it" cmp -s "$base/trips.txt" "$feed/trips.txt"
e2e_expect "stop_times.txt as the plain Save wrote it" cmp -s "$base/stop_times.txt" "$feed/stop_times.txt"
e2e_finish
