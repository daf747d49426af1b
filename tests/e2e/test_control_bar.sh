#!/usr/bin/env bash
# The control bar on the sample feed: choosing a route lists its trip groups, a trip group its
# trips, a trip becomes the selection; a new operating day refills the Route list and empties the
# Trip Group list; the mode buttons swap the map cursor and a selector puts the arrow back; "Show
# Active Service IDs" writes Service_ID_Listing.prn and opens it in the text editor.
source "$(dirname "$0")/lib.sh"
e2e_start

feed=$(e2e_feed)
e2e_open "$feed"
count() { printf '%s' "$1" | grep -c . || true; }

routes=$(e2e_wait_combo 1059 2)
e2e_expect_eq "route list" "$(sed -n 3p <<<"$routes")" "R10 : 10-Downtown Circulator"

# Route R1 -> its trip groups; a trip group -> its trips; a trip -> the selection.
e2e_drive combo-select 1059 1
e2e_expect "status names the route" grep -q "++Selected route=R1 : 1-Harbor - Northgate" <<<"$(e2e_drive status)"
groups=$(e2e_drive combo 1060)
e2e_expect "R1 has trip groups on a weekday" test "$(count "$groups")" -ge 1
e2e_expect_eq "trip list empty until a group is chosen" "$(e2e_drive combo 1061)" ""
e2e_drive combo-select 1060 0
trips=$(e2e_drive combo 1061)
e2e_expect "the trip group lists its trips" test "$(count "$trips")" -ge 1
e2e_expect "trip labels start with the start time" grep -qE '^[0-9]{2}:[0-9]{2}:[0-9]{2}   --R1 : R1-' <<<"$trips"
e2e_drive combo-select 1061 0
trip=$(sed -n 1p <<<"$trips" | sed 's/^.*--R1 : //')
e2e_expect_eq "status names the trip" "$(e2e_drive status)" "Selected trip=$trip"
e2e_screenshot trip-selected

# The map cursor (ids of resource.h): the arrow at first; each mode button puts its own; a selector
# puts the arrow back.
ARROW=32512 HAND=32649 ZOOMIN=105 ZOOMOUT=108 STOP=109 STOPTM=111
e2e_expect_eq "the arrow at first" "$(e2e_drive cursor)" "$ARROW"
modes=(
  "201 $ZOOMIN" "202 $ZOOMOUT" "203 $HAND"
  "208 $STOP Click on a stop or stop range to edit"
  "209 $STOP Click on a point to create a new stop"
  "219 $STOPTM Click on a stop on this trip to edit an existing stop_time"
)
for m in "${modes[@]}"; do
  read -r button cursor prompt <<<"$m"
  e2e_drive click "$button"
  [ -z "$prompt" ] || e2e_expect "button $button prompts" e2e_drive wait-status "$prompt" 30 >/dev/null
  e2e_expect "button $button: cursor $cursor" e2e_drive cursor "$cursor" 30 >/dev/null
done
e2e_drive combo-select 1061 0
e2e_expect_eq "a selector puts the arrow back" "$(e2e_drive cursor)" "$ARROW"

# A Sunday: other services run. The Route list is filled again, the Trip Group list is empty, and
# the Downtown Circulator (weekdays and Saturdays only) has no trip group.
e2e_drive combo-select 1059 2
e2e_expect "the circulator runs on the first operating day" test "$(count "$(e2e_drive combo 1060)")" -ge 1
e2e_drive date-set 2026 12 13
e2e_expect_eq "route list again" "$(e2e_drive combo 1059)" "$routes"
e2e_expect_eq "trip group list emptied" "$(e2e_drive combo 1060)" ""
e2e_drive combo-select 1059 2
e2e_expect_eq "no circulator on Sunday" "$(e2e_drive combo 1060)" ""
e2e_drive combo-select 1059 1
e2e_expect "R1 runs on Sunday" test "$(count "$(e2e_drive combo 1060)")" -ge 1
e2e_expect "report has the new day" grep -q "^User updated analysis date to: 20261213"$'\r'"\$" "$feed/report.prn"

# Show Active Service IDs: the listing of the Sunday, shown in the text editor.
listing="$feed/Service_ID_Listing.prn"
e2e_drive click 237
editor=$(e2e_drive close-window Notepad 60)
e2e_log "text editor: $editor"
e2e_expect "the editor showed the listing" grep -qi "Service_ID_Listing" <<<"$editor"
e2e_expect "listing written" test -f "$listing"
e2e_expect "listing for the Sunday" grep -q "^Service_ID analysis for date: 20261213"$'\r'"\$" "$listing"
e2e_expect "SUN runs" grep -qE "^SUN +Yes" "$listing"
e2e_expect "WKDY does not" grep -qE "^WKDY +No" "$listing"
e2e_expect_eq "no dialog left open" "$(e2e_drive dialogs)" ""

e2e_close
e2e_expect_eq "exit code" "$E2E_EXIT_CODE" 0
e2e_finish
