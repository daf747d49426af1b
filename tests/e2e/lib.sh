# Helpers of the end-to-end tests; a test_*.sh sources this file. See README.md.
# shellcheck shell=bash
set -euo pipefail

: "${VELOMARK_EXE:?run the e2e tests through ctest (win64 build)}"
: "${E2E_DRIVER:?}" "${E2E_FEED:?}" "${E2E_OUT:?}" "${E2E_CACHE:?}"

E2E_FAILURES=0
E2E_TMP=""
E2E_XVFB_PID=""
E2E_VM_PID=""

e2e_log() { printf '[e2e %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

# Prints the items of a control-bar combo box once it holds at least <min> of them (polls for up to
# 30 s; prints what it holds then): e2e_wait_combo 1059 2
e2e_wait_combo() {
  local items="" i
  for i in $(seq 30); do
    items=$(e2e_drive combo "$1")
    [ "$(printf '%s\n' "$items" | grep -c .)" -ge "$2" ] && break
    sleep 1
  done
  printf '%s\n' "$items"
}

# The caption of a dialog template, read from the resource script, so that a test finds a dialog by
# the caption the program really shows: e2e_caption IDD_TRANSFER
e2e_caption() {
  sed -n "/^$1 DIALOG/,/^CAPTION/{s/^CAPTION \"\(.*\)\"/\1/;T;s/\"\"/\"/g;p}" \
    "$(dirname "${BASH_SOURCE[0]}")/../../resources/velomark.rc"
}

# Starts the virtual display and a private Wine prefix in a temporary folder; everything is
# stopped again when the test script exits.
e2e_start() {
  mkdir -p "$E2E_OUT" "$E2E_CACHE"
  rm -f "$E2E_OUT"/*.png "$E2E_OUT"/*.log
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/velomark-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_TMP/display" \
    >"$E2E_OUT/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$E2E_TMP/display" ] && break
    sleep 0.1
  done
  [ -s "$E2E_TMP/display" ] || { e2e_log "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(tr -d '\n' <"$E2E_TMP/display")"

  e2e_prefix_template
  cp -a "$E2E_CACHE/prefix" "$E2E_TMP/prefix"
  export WINEPREFIX="$E2E_TMP/prefix"
  e2e_log "display $DISPLAY, prefix $WINEPREFIX"
}

# A prefix made once per build folder and copied for each test (making one takes a while).
e2e_prefix_template() {
  (
    flock 9
    if [ ! -f "$E2E_CACHE/prefix/.velomark-ready" ]; then
      e2e_log "making the Wine prefix template"
      rm -rf "$E2E_CACHE/prefix"
      WINEPREFIX="$E2E_CACHE/prefix" wineboot -i >"$E2E_CACHE/wineboot.log" 2>&1 || true
      # There is no window manager on the virtual display: Wine draws the window frames itself.
      WINEPREFIX="$E2E_CACHE/prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed \
        /d N /f >>"$E2E_CACHE/wineboot.log" 2>&1 || true
      WINEPREFIX="$E2E_CACHE/prefix" wineserver -w
      [ -f "$E2E_CACHE/prefix/system.reg" ] || { e2e_log "wineboot failed"; exit 1; }
      touch "$E2E_CACHE/prefix/.velomark-ready"
    fi
  ) 9>"$E2E_CACHE/prefix.lock"
}

e2e_cleanup() {
  local rc=$?
  set +e
  if [ $rc -ne 0 ] && [ -n "$E2E_XVFB_PID" ] && [ -n "${DISPLAY:-}" ]; then
    import -display "$DISPLAY" -window root "$E2E_OUT/failure.png" 2>/dev/null
    e2e_log "screen at the failure: $E2E_OUT/failure.png"
  fi
  if [ -n "${WINEPREFIX:-}" ] && [ "$WINEPREFIX" = "$E2E_TMP/prefix" ]; then
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
  [ -n "$E2E_VM_PID" ] && wait "$E2E_VM_PID" 2>/dev/null
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
  exit $rc
}

# Copies a feed folder (default: the sample feed, or the tiny fixture without one) into the
# temporary folder and prints its path.
e2e_feed() {
  local src="${1:-$E2E_FEED}" dst="$E2E_TMP/feeds/$(basename "${1:-feed}")"
  mkdir -p "$dst"
  cp -a "$src"/. "$dst"/
  printf '%s\n' "$dst"
}

# The Windows form of a path on this machine (drive Z: is the root).
e2e_winpath() { local p="$1"; printf 'Z:%s\n' "${p//\//\\}"; }

# Starts Velomark with the given arguments, in the background.
e2e_launch() {
  wine "$VELOMARK_EXE" "$@" >"$E2E_OUT/velomark.log" 2>&1 &
  E2E_VM_PID=$!
  e2e_log "started Velomark $* (pid $E2E_VM_PID)"
}

# Runs one driver command (see driver/driver.cpp) and prints its output.
e2e_drive() {
  local out rc attempt err="$E2E_OUT/driver.last"
  # The driver ends every run with "driver: ok" or "driver: <why>" on its error output. A run that
  # ends with neither was lost by Wine before the driver's own code ran (seen on a loaded machine
  # with a fresh prefix): it is run again, at most three times in all.
  for attempt in 1 2 3; do
    rc=0
    out=$(wine "$E2E_DRIVER" "$@" 2>"$err") || rc=$?
    grep -v -x -e 'driver: ok' "$err" >>"$E2E_OUT/driver.log" || true
    grep -q '^driver: ' "$err" && break
    e2e_log "driver $* ended with no word of its own (exit $rc, try $attempt)"
    sleep 1
  done
  out=${out//$'\r'/}
  [ -n "$out" ] && printf '%s\n' "$out"
  if [ $rc -ne 0 ]; then e2e_log "driver $* failed (exit $rc): $(tail -n 1 "$err")"; fi
  return $rc
}

# Waits up to $1 seconds (default 30) for the program to end; its exit code goes to E2E_EXIT_CODE.
# (Call it directly, not inside $(...): only this shell can collect the program's exit code.)
E2E_EXIT_CODE=""
e2e_wait_exit() {
  local limit=$(( ${1:-30} * 10 )) i rc=0
  for i in $(seq "$limit"); do
    kill -0 "$E2E_VM_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$E2E_VM_PID" 2>/dev/null; then
    e2e_log "Velomark did not end"
    return 1
  fi
  wait "$E2E_VM_PID" || rc=$?
  E2E_VM_PID=""
  E2E_EXIT_CODE=$rc
}

# Asks the main window to close, confirms (with unsaved edits: no save, and yes, lose them) and
# waits for the program to end (exit code in E2E_EXIT_CODE).
e2e_close() {
  local q
  e2e_drive close
  q=$(e2e_drive msgbox "Closing Velomark" - 30)
  if [[ "$q" == "You have unsaved edits"* ]]; then
    e2e_drive msgbox "Closing Velomark" No 30 >/dev/null
    sleep 1
  fi
  e2e_drive msgbox "Closing Velomark" Yes 30 >/dev/null
  e2e_wait_exit "${1:-30}"
}

# Waits up to $2 seconds (default 30) for a file to exist.
e2e_wait_file() {
  local limit=$(( ${2:-30} * 10 )) i
  for i in $(seq "$limit"); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  e2e_log "no file $1"
  return 1
}

# The modification time of a file in seconds (0 when missing); whether $1 is newer than $2.
e2e_mtime() { stat -c %.9Y "$1" 2>/dev/null || echo 0; }
e2e_newer() { [ "$(echo "$(e2e_mtime "$1") > $(e2e_mtime "$2")" | bc)" = 1 ]; }

# Waits until the save of feed folder $1 into backup slot $2 (T00, T01 ...) is complete: the new
# text files are in place and the working copy has been rewritten after them.
e2e_wait_saved() {
  local feed="$1" slot="$2" i
  for i in $(seq 600); do
    if [ -e "$feed/stop_times.$slot" ] && e2e_newer "$feed/stop_times.txt" "$feed/stop_times.$slot" &&
      e2e_newer "$feed/stop_times.bin" "$feed/stop_times.txt" && ! ls "$feed"/*.tmp >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  e2e_log "the save into $slot did not complete"
  return 1
}

# Saves a PNG of the main window as $E2E_OUT/<name>.png.
e2e_screenshot() {
  local name="$1" l t r b
  read -r l t r b < <(e2e_drive rect)
  [ "$l" -lt 0 ] && l=0
  [ "$t" -lt 0 ] && t=0
  import -display "$DISPLAY" -window root "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$E2E_OUT/$name.png"
  e2e_log "screenshot $E2E_OUT/$name.png"
}

# Compares a value; a mismatch is reported and counted, the test goes on.
e2e_expect_eq() {
  local what="$1" actual="$2" expected="$3"
  if [ "$actual" != "$expected" ]; then
    e2e_log "FAIL $what: expected [$expected], got [$actual]"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

e2e_expect() {
  local what="$1"
  shift
  if ! "$@"; then
    e2e_log "FAIL $what"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

# Ends the test: exit code 1 when any expectation failed.
e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    e2e_log "$E2E_FAILURES expectation(s) failed"
    exit 1
  fi
  e2e_log "passed"
}

# Starts Velomark on feed folder $1 and waits until the first load has written the working copy.
e2e_open() {
  e2e_launch "$(e2e_winpath "$1")"
  e2e_drive wait-window Angle 60 >/dev/null
  e2e_wait_file "$1/stop_times.bin" 60
}

# The control bar's Save of feed folder $1, both questions answered Yes, into backup slot $2.
e2e_save() {
  e2e_drive click 1003
  e2e_drive msgbox Question Yes 60 >/dev/null
  e2e_drive msgbox Question Yes 60 >/dev/null
  e2e_wait_saved "$1" "$2"
}

# The run ends abruptly: every process of this test's private Wine prefix is killed.
e2e_crash() {
  wineserver -k
  wineserver -w
  wait "$E2E_VM_PID" 2>/dev/null || true
  E2E_VM_PID=""
}

# Starts Velomark again on feed folder $1 after a crash: the restore of the working copy is
# offered and accepted, and the test goes on once the restored feed is shown.
e2e_reopen_restoring() {
  local question
  e2e_launch "$(e2e_winpath "$1")"
  question=$(e2e_drive msgbox Question Yes 60)
  e2e_expect "the restore is offered" grep -q "^Previous run of Velomark was unexpectedly ended" <<<"$question"
  e2e_drive wait-window Angle 60 >/dev/null
}

# The map window's client size, "width height". The driver can miss the window while Wine is
# busy, so it is asked again rather than failing the run.
e2e_client() {
  local size="" i
  for i in $(seq 10); do size=$(e2e_drive client) && break; sleep 1; done
  [ -n "$size" ] || { e2e_log "the driver found no map window"; return 1; }
  echo "$size"
}

# Chooses, in the control bar's combo box $1, the first item that holds the text $2, as the user
# does (the selectors cascade).
e2e_choose() {
  local n
  n=$(e2e_drive combo "$1" | grep -n -F -- "$2" | head -n 1 | cut -d: -f1)
  [ -n "$n" ] || { e2e_log "combo $1 has no item with $2"; return 1; }
  e2e_drive combo-select "$1" $((n - 1))
}

# Logs what the control bar shows (status line, operating day, the three selectors) and the
# operating-day lines of feed folder $1's report.prn, for a selection that went wrong.
e2e_dump_bar() {
  e2e_log "status: $(e2e_drive status 2>/dev/null || true)"
  e2e_log "operating day: $(e2e_drive text 1058 2>/dev/null || true)"
  local id
  for id in 1059 1060 1061; do
    e2e_log "combo $id: $(e2e_drive combo "$id" 2>/dev/null | tr '\n' '|' || true)"
  done
  [ -n "${1:-}" ] && e2e_log "report: $(grep -a -i -e 'day selected' -e 'analysis date' "$1/report.prn" 2>/dev/null | tr '\n' '|')"
  return 0
}

# Selects a trip in the control bar: route $1, the trip group whose label holds $2, trip $3, and
# checks that the Trip selector shows it. A selection that went wrong is logged with what the bar
# shows and made once more (at most three times); it returns 1 when it never took.
e2e_select_trip() {
  local attempt
  for attempt in 1 2 3; do
    if e2e_choose 1059 "$1 : " && e2e_wait_combo 1060 1 >/dev/null && e2e_choose 1060 "$2" &&
      e2e_wait_combo 1061 1 >/dev/null && e2e_choose 1061 "$3" &&
      grep -q -F -- "$3" <<<"$(e2e_drive text 1061)"; then
      return 0
    fi
    e2e_log "trip $3 of route $1 is not selected (try $attempt)"
    e2e_dump_bar "${4:-}"
    sleep 2
  done
  return 1
}
