#!/usr/bin/env bash
# A feed whose stop times name a stop that stops.txt lacks: the load ends with the "Errors found in
# GTFS" box, report.prn ends with the error log naming the stop, the report is shown in the text
# editor, and the program ends once the editor is closed.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed "$E2E_SOURCE/tests/e2e/fixtures/bad_stop_reference")
e2e_launch "$(e2e_winpath "$feed")"

text=$(e2e_drive msgbox "Errors found in GTFS" OK 60)
e2e_expect_eq "error box" "$text" " Data errors found in input GTFS that must be manually corrected before proceeding. Hit OK to open report file. Errors are found at bottom of report"

report="$feed/report.prn"
e2e_expect "report written" test -f "$report"
tr -d '\r' <"$report" >"$E2E_OUT/report.prn" || true
e2e_expect "error log count" grep -qx "  Error log:      1 errors detected in input GTFS" "$E2E_OUT/report.prn"
e2e_expect "error log entry" grep -qx "     1: \*\*\*Error: stop_times.txt file has stop_id not in stops.txt file: X9" "$E2E_OUT/report.prn"
e2e_expect "report header" grep -qx "VOVE Reva Log" "$E2E_OUT/report.prn"

editor=$(e2e_drive close-window Notepad 60)
e2e_log "text editor: $editor"
e2e_expect "the editor showed the report" grep -qi "report" <<<"$editor"

e2e_wait_exit 30
e2e_expect "program ended with an error code" test "$E2E_EXIT_CODE" -ne 0
e2e_finish
