#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each one on a copy of its corpus in fuzz/corpus/<target>.
#
#   bash scripts/fuzz.sh [seconds per target, default 30] [target ...]
#
# Targets: loader, restore, shapes, restructure, popin, session (all when none is named). With KEEP=1 the inputs that add
# coverage are merged back into fuzz/corpus/<target> (minimised with -merge=1). A finding stops
# its target, is saved as build/fuzz/findings/<target>/crash-* and makes the script fail.
set -uo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-30}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(loader restore shapes restructure popin session)
JOBS=${JOBS:-3}

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"$JOBS" || exit 1

failed=0
for t in "${TARGETS[@]}"; do
  bin=build/fuzz/fuzz_$t
  seeds=fuzz/corpus/$t
  work=build/fuzz/corpus-$t
  findings=build/fuzz/findings/$t
  mkdir -p "$work" "$findings"
  # Inputs up to twice the largest seed: a whole table file or working-copy file of the sample.
  maxlen=$(( 2 * $(find "$seeds" -type f -printf '%s\n' | sort -n | tail -n 1) ))
  # A session is a few hundred bytes of flows.
  [ "$t" = session ] && maxlen=1024
  echo "=== fuzz_$t: ${SECONDS_EACH}s"
  # Leak detection is off: the targets keep the loaded feed and the memory folder between runs on
  # purpose. A small quarantine keeps freed table chunks in cache for reuse: a seventh more runs a
  # second, and a use after free within the last megabytes freed is still caught.
  ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8 "$bin" -detect_leaks=0 -max_total_time="$SECONDS_EACH" \
    -max_len="$maxlen" -print_final_stats=1 \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" "$work" "$seeds" 2>&1 |
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec)|==ERROR|runtime error|SUMMARY|Test unit written|run-time error'
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
  if [ "${KEEP:-0}" = 1 ]; then
    ASAN_OPTIONS=detect_leaks=0 "$bin" -merge=1 "$seeds" "$work" 2>&1 | grep -E 'MERGE-OUTER: [0-9]+ new files'
  fi
done
if [ $failed -ne 0 ]; then
  echo "fuzz: a target found a fault; the input is under build/fuzz/findings/"
  exit 1
fi
