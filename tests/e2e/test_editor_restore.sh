#!/usr/bin/env bash
# An edit outlives a crash: the agency's phone is changed, the run ends abruptly, and the next
# start restores the edited agency from the working copy; a save writes it.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_open "$feed"
sleep 1
before=$(e2e_mtime "$feed/agency.bin")

e2e_drive click 234
e2e_drive dlg-select "Manage Agency Records" 1155 0
e2e_drive dlg-press "Manage Agency Records" 1156
e2e_drive dlg-set "Edit Agency" 1139 555-0177
e2e_drive dlg-press "Edit Agency" 1164
for i in $(seq 300); do
  [ "$(e2e_mtime "$feed/agency.bin")" != "$before" ] && break
  sleep 0.1
done
e2e_expect "the edit rewrote the agency working copy" test "$(e2e_mtime "$feed/agency.bin")" != "$before"

e2e_crash
e2e_reopen_restoring "$feed"
e2e_save "$feed" T00
e2e_expect "the restored edit is saved" grep -q ",555-0177," "$feed/agency.txt"
e2e_close
e2e_finish
