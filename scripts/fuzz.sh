#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each one on a copy of its corpus in fuzz/corpus/<target>.
#
#   bash scripts/fuzz.sh [seconds per target, default 30] [target ...]
#
# Targets: loader, restore, shapes, restructure, popin, session (all when none is named). With KEEP=1 the inputs that add
# coverage are merged back into fuzz/corpus/<target> (minimised with -merge=1). A finding stops
# its target, is saved as build/fuzz/findings/<target>/crash-* and makes the script fail. The
# targets run at the same time; each one's whole output is in build/fuzz/log-<target>.
set -uo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-30}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(loader restore shapes restructure popin session)
JOBS=${JOBS:-3}

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"$JOBS" || exit 1

# The targets run side by side, each on one core, and their summaries are printed in order.
run_target() {  # run_target <target>: one target's run; its exit status is the run's
  local t=$1
  local bin=build/fuzz/fuzz_$t
  local seeds=fuzz/corpus/$t
  local work=build/fuzz/corpus-$t
  local findings=build/fuzz/findings/$t
  mkdir -p "$work" "$findings"
  # Inputs up to twice the largest seed: a whole table file or working-copy file of the sample.
  local maxlen=$(( 2 * $(find "$seeds" -type f -printf '%s\n' | sort -n | tail -n 1) ))
  # A session is a few hundred bytes of flows.
  [ "$t" = session ] && maxlen=1024
  # Leak detection is off: the targets keep the loaded feed and the memory folder between runs on
  # purpose. A small quarantine keeps freed table chunks in cache for reuse: a seventh more runs a
  # second, and a use after free within the last megabytes freed is still caught.
  ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8 "$bin" -detect_leaks=0 -max_total_time="$SECONDS_EACH" \
    -max_len="$maxlen" -print_final_stats=1 \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" "$work" "$seeds" >"build/fuzz/log-$t" 2>&1
}

pids=()
for t in "${TARGETS[@]}"; do
  run_target "$t" &
  pids+=($!)
done
failed=0
for k in "${!TARGETS[@]}"; do
  t=${TARGETS[$k]}
  wait "${pids[$k]}" || failed=1
  echo "=== fuzz_$t: ${SECONDS_EACH}s"
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec)|==ERROR|runtime error|SUMMARY|Test unit written|run-time error' "build/fuzz/log-$t"
done
if [ "${KEEP:-0}" = 1 ]; then
  for t in "${TARGETS[@]}"; do
    ASAN_OPTIONS=detect_leaks=0 "build/fuzz/fuzz_$t" -merge=1 "fuzz/corpus/$t" "build/fuzz/corpus-$t" 2>&1 |
      grep -E 'MERGE-OUTER: [0-9]+ new files'
  done
fi
if [ $failed -ne 0 ]; then
  echo "fuzz: a target found a fault; the input is under build/fuzz/findings/"
  exit 1
fi
