#!/usr/bin/env bash
# The record editors under Wine, each filled by control id and followed by a save: Edit Freq.
# (headway), Edit Agency (phone), Add Calendar Record, Add Calendar Date, Edit Calendar Record and
# Edit Calendar Date on dates their pickers cannot show (left as shown) and on dates whose text
# reads as the day shown (left, then that day picked), and Add Route; every edit is found in the
# saved text file.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
# SUN's calendar record starts on a blank date and its first calendar date is 00000000.
sed -i 's/^SUN,0,0,0,0,0,0,1,20260104,20271231/SUN,0,0,0,0,0,0,1,,20301231/' "$feed/calendar.txt"
sed -i 's/^SUN,20260907,1/SUN,00000000,1/' "$feed/calendar_dates.txt"
# SAT's calendar record ends on 20271301 (read as 01/01/2028), WKDY's second calendar date is
# 20261131 (read as 12/01/2026).
sed -i 's/^SAT,0,0,0,0,0,1,0,20260103,20271231/SAT,0,0,0,0,0,1,0,20260103,20271301/' "$feed/calendar.txt"
sed -i 's/^WKDY,20261225,2/WKDY,20261131,2/' "$feed/calendar_dates.txt"
e2e_open "$feed"
save() { e2e_save "$feed" "$1"; }

# Edit Freq.: the second frequency record gets a headway of 720 seconds.
e2e_drive click 228
items=$(e2e_drive dlg-items "Manage Frequency Records" 1108)
e2e_expect "the frequency pick list" grep -q "^000002: Trip: R10-WKDY-LOOP, Time Range:09:00:00 -to- 16:00:00, Headway Seconds:   900.00" <<<"$items"
e2e_drive dlg-select "Manage Frequency Records" 1108 1
e2e_drive dlg-press "Manage Frequency Records" 1107
e2e_expect_eq "the headway shown" "$(e2e_drive dlg-text "Edit Frequency Records" 1117)" "   900"
e2e_drive dlg-set "Edit Frequency Records" 1117 720
e2e_drive dlg-press "Edit Frequency Records" 1105
save T00
e2e_expect "the new headway is saved" grep -q "^R10-WKDY-LOOP,09:00:00,16:00:00,720," "$feed/frequencies.txt"

# Edit Agency: a new phone number.
e2e_drive click 234
e2e_expect_eq "the agency pick list" "$(e2e_drive dlg-items "Manage Agency Records" 1155)" "000001: Agency: BMT-Brindlemoor Transit"
e2e_drive dlg-select "Manage Agency Records" 1155 0
e2e_drive dlg-press "Manage Agency Records" 1156
e2e_drive dlg-set "Edit Agency" 1139 555-0199
e2e_drive dlg-press "Edit Agency" 1164
save T01
e2e_expect "the new phone is saved" grep -q ",555-0199," "$feed/agency.txt"

# Add Calendar Record: a Friday service on one day; reversed dates are refused first.
e2e_drive click 239
e2e_drive dlg-set "Edit Calendar Record" 1151 HOLI
e2e_drive dlg-check "Edit Calendar Record" 1146 1
e2e_drive dlg-date "Edit Calendar Record" 1149 2026 12 25
e2e_drive dlg-date "Edit Calendar Record" 1059 2026 12 24
e2e_drive dlg-press "Edit Calendar Record" 1166
refusal=$(e2e_drive msgbox Information OK 30)
e2e_expect "reversed dates are refused" grep -q "^The starting date (12/25/2026) is after the ending date (12/24/2026)" <<<"$refusal"
e2e_drive dlg-date "Edit Calendar Record" 1059 2026 12 25
e2e_drive dlg-press "Edit Calendar Record" 1166
save T02
e2e_expect "the new calendar record is saved" grep -q "^HOLI,0,0,0,0,1,0,0,20261225,20261225" "$feed/calendar.txt"

# Add Calendar Date: Saturday service removed on one date.
e2e_drive click 240
e2e_drive dlg-set "Edit Calendar Date Record" 1150 SAT
e2e_drive dlg-date "Edit Calendar Date Record" 1168 2026 11 28
e2e_drive dlg-set "Edit Calendar Date Record" 1151 2
e2e_drive dlg-press "Edit Calendar Date Record" 1167
save T03
e2e_expect "the new calendar date is saved" grep -q "^SAT,20261128,2" "$feed/calendar_dates.txt"

# Edit Calendar Record and Edit Calendar Date, OK with the dates left as shown: the pickers cannot
# show the year 0 of a blank date or 00000000 (they show today), and the files keep them as written.
e2e_drive click 235
e2e_drive dlg-select "Manage Calendar Records" 1158 2
e2e_drive dlg-press "Manage Calendar Records" 1159
e2e_drive dlg-check "Edit Calendar Record" 1147 1
e2e_drive dlg-press "Edit Calendar Record" 1166
e2e_drive dialog-gone "Edit Calendar Record" 30
e2e_drive click 236
e2e_drive dlg-select "Manage Calendar Date Records" 1161 1
e2e_drive dlg-press "Manage Calendar Date Records" 1162
e2e_drive dlg-set "Edit Calendar Date Record" 1151 2
e2e_drive dlg-press "Edit Calendar Date Record" 1167
e2e_drive dialog-gone "Edit Calendar Date Record" 30
save T04
e2e_expect "the blank start date is kept" grep -q "^SUN,0,0,0,0,0,1,1,,20301231" "$feed/calendar.txt"
e2e_expect "the 00000000 date is kept" grep -q "^SUN,00000000,2" "$feed/calendar_dates.txt"
e2e_expect "the month-13 end date is kept" grep -q "^SAT,0,0,0,0,0,1,0,20260103,20271301" "$feed/calendar.txt"

# Edit Calendar Record and Edit Calendar Date, the day shown picked where the file's text reads as
# that day: the files get the picked dates.
e2e_drive click 235
e2e_drive dlg-select "Manage Calendar Records" 1158 1
e2e_drive dlg-press "Manage Calendar Records" 1159
e2e_drive dlg-pick "Edit Calendar Record" 1059
e2e_drive dlg-press "Edit Calendar Record" 1166
e2e_drive dialog-gone "Edit Calendar Record" 30
e2e_drive click 236
e2e_drive dlg-select "Manage Calendar Date Records" 1161 3
e2e_drive dlg-press "Manage Calendar Date Records" 1162
e2e_drive dlg-pick "Edit Calendar Date Record" 1168
e2e_drive dlg-press "Edit Calendar Date Record" 1167
e2e_drive dialog-gone "Edit Calendar Date Record" 30
save T05
e2e_expect "the picked end date is saved as picked" grep -q "^SAT,0,0,0,0,0,1,0,20260103,20280101" "$feed/calendar.txt"
e2e_expect "the picked calendar date is saved as picked" grep -q "^WKDY,20261201,2" "$feed/calendar_dates.txt"

# Add Route: a new route of the feed's agency, chosen from the list; it is selected afterwards.
e2e_drive click 211
e2e_drive dlg-set "Route Data" 1014 RNEW
e2e_drive dlg-set "Route Data" 1039 N
e2e_drive dlg-set "Route Data" 1022 "New Line"
e2e_drive dlg-set "Route Data" 1023 3
e2e_drive dlg-select "Route Data" 1170 0
e2e_drive dlg-press "Route Data" 1015
save T06
e2e_expect "the new route is saved" grep -q "^RNEW,BMT,N,New Line," "$feed/routes.txt"
e2e_expect "the new route is in the Route selector" grep -q "^RNEW : N-New Line" <<<"$(e2e_drive combo 1059)"
e2e_screenshot after-edits

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
