#!/usr/bin/env bash
# The Delete Freq. dialog under Wine, each change followed by a save: one frequency record of the
# chosen route is deleted and left out of frequencies.txt, then restored and saved again.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_open "$feed"
first="^R10-WKDY-LOOP,07:00:00,09:00:00,"
caption="Select Frequency Delete Action"
label="000001: Trip: R10-WKDY-LOOP, Time Range:07:00:00 -to- 09:00:00, Headway Seconds:   600.00, Route: R10-10"

# Only the route chosen: its four records are listed in record order, the first is deleted.
e2e_choose 1059 "R10 : "
e2e_drive click 229
e2e_expect_eq "the records offered" "$(e2e_drive dlg-items "$caption" 1065 | wc -l)" 4
e2e_expect_eq "the first record offered" "$(e2e_drive dlg-items "$caption" 1065 | head -n 1)" "$label"
e2e_drive dlg-select "$caption" 1065 0
e2e_drive dlg-press "$caption" 1112
e2e_save "$feed" T00
e2e_expect "the deleted record is not saved" test -z "$(grep "$first" "$feed/frequencies.txt")"
e2e_expect "the others are saved" grep -q "^R10-WKDY-LOOP,09:00:00,16:00:00," "$feed/frequencies.txt"

# A second run lists it for restoring; restored, it is saved again.
e2e_drive click 229
e2e_expect_eq "the restore list" "$(e2e_drive dlg-items "$caption" 1117)" "$label"
e2e_drive dlg-select "$caption" 1117 0
e2e_drive dlg-press "$caption" 1118
e2e_save "$feed" T01
e2e_expect "the restored record is saved again" grep -q "${first}600," "$feed/frequencies.txt"
e2e_screenshot after-restore

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
