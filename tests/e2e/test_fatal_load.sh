#!/usr/bin/env bash
# A feed with data errors: the load reports them in an "Errors found in GTFS" box, shows the report
# file in the text editor (the program waits, still painting, until it is closed) and then ends the
# run with exit code 1.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed "$(dirname "$0")/fixtures/bad")
e2e_launch "$(e2e_winpath "$feed")"
text=$(e2e_drive msgbox "Errors found in GTFS" OK 60)
e2e_log "box: $text"
e2e_expect "the box asks to correct the errors" grep -q "must be manually corrected" <<<"$text"
e2e_drive wait-window Notepad 60 >/dev/null
e2e_screenshot editor-open
editor=$(e2e_drive close-window Notepad 10)
e2e_log "editor: $editor"
e2e_wait_exit 30
e2e_expect_eq "exit code after the errors" "$E2E_EXIT_CODE" "1"
e2e_finish
