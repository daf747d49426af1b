#!/usr/bin/env bash
# Started without a folder, Velomark asks for the feed in an open-file dialog: any file picked or
# typed in a folder makes that folder the feed folder; cancelling ends the program without a window.
# A folder argument too long for the program is refused with an "Error" box.
source "$(dirname "$0")/lib.sh"
e2e_start
caption="Identify the place to find or create the agency.txt GTFS file"

# Cancel: no window, exit code 0.
e2e_launch
e2e_drive msgbox "$caption" Cancel 60 >/dev/null
e2e_wait_exit 30
e2e_expect_eq "exit code after cancel" "$E2E_EXIT_CODE" "0"

# An argument longer than 300 characters.
long="Z:\\$(printf 'f%.0s' $(seq 301))"
e2e_launch "$long"
text=$(e2e_drive msgbox Error OK 60)
e2e_expect_eq "too-long argument" "$text" "The feed folder name is longer than 300 characters:
$long"
e2e_wait_exit 30
e2e_expect_eq "exit code after the refusal" "$E2E_EXIT_CODE" "0"

# A file of the feed folder other than agency.txt selects that folder.
feed=$(e2e_feed)
e2e_launch
e2e_drive filedialog "$caption" "$(e2e_winpath "$feed/stops.txt")" 60
e2e_drive wait-window Angle 60 >/dev/null
e2e_expect_eq "title" "$(e2e_drive title)" "Velomark v2.01-$(e2e_winpath "$feed")\\"
e2e_screenshot dialog-start
e2e_close
e2e_expect_eq "exit code after close" "$E2E_EXIT_CODE" "0"
e2e_finish
