#!/usr/bin/env bash
# Sets up, builds Velomark.exe and opens the sample feed in it under Wine. Without a display it runs
# on a virtual one, saves a screenshot of the window, says where, and closes Velomark.
set -euo pipefail
# A folder given is taken from where the command was typed.
if [ -n "${1:-}" ]; then
  if [ ! -d "$1" ]; then
    echo "No folder $1" >&2
    exit 1
  fi
  given=$(cd "$1" && pwd)
fi
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"${JOBS:-$(nproc)}"

# The bundled sample is opened from a copy in build/sample-feed, made on the first run, so that
# edits and saves never change the files under samples/ (later runs keep the copy's edits).
if [ -n "${given:-}" ]; then
  feed=$given
else
  feed="$root/build/sample-feed"
  if [ ! -d "$feed" ]; then
    mkdir -p "$feed"
    cp "$root"/samples/*.txt "$feed"/
  fi
fi
feed=$(cd "$feed" && pwd)
winfeed="Z:${feed//\//\\}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ -n "${DISPLAY:-}" ]; then
  echo "Opening $feed in Velomark"
  exec wine build/win64/Velomark.exe "$winfeed"
fi

# No display: a virtual display and a Wine prefix of our own, both stopped at the end.
work="$root/build/run"
mkdir -p "$work"
export WINEPREFIX="$work/wineprefix"
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making a Wine prefix in $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  # No window manager on the virtual display: Wine draws the window frames itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  wineserver -w
fi

echo "No display: running Velomark on the virtual display $DISPLAY"
wine build/win64/Velomark.exe "$winfeed" >"$work/velomark.log" 2>&1 &
vm=$!
driver=build/win64/e2e/e2e_driver.exe
wine "$driver" wait-window Angle 60 >/dev/null 2>&1 || true
sleep 3  # let the first paint finish
read -r l t r b < <(wine "$driver" rect 2>/dev/null | tr -d '\r') || true
shot="$root/build/velomark-screenshot.png"
import -display "$DISPLAY" -window root "$tmp/screen.png"
if [ -n "${r:-}" ]; then
  [ "$l" -lt 0 ] && l=0
  [ "$t" -lt 0 ] && t=0
  convert "$tmp/screen.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$shot"
else
  cp "$tmp/screen.png" "$shot"
fi
echo "Screenshot of the Velomark window: $shot"
if ! kill -0 "$vm" 2>/dev/null; then
  echo "(Velomark has ended; its output is in $work/velomark.log)"
  exit 0
fi

# Velomark is closed as a user closes it: the window's close, then Yes to its question (after No to
# saving, when it asks about unsaved edits). A run that is killed leaves its working copy, and the
# next start would ask whether to restore it instead of showing the map.
wine "$driver" close >/dev/null 2>&1 || true
question=$(wine "$driver" msgbox "Closing Velomark" - 30 2>/dev/null | tr -d '\r') || true
if [[ "$question" == "You have unsaved edits"* ]]; then
  wine "$driver" msgbox "Closing Velomark" No 30 >/dev/null 2>&1 || true
  sleep 1
fi
wine "$driver" msgbox "Closing Velomark" Yes 30 >/dev/null 2>&1 || true
for _ in $(seq 300); do
  kill -0 "$vm" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$vm" 2>/dev/null; then
  echo "(Velomark did not close; it is stopped, and its next start may offer to restore this run)"
else
  echo "Velomark closed"
fi
