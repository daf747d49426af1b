#!/usr/bin/env bash
# Sets up, builds every target and runs every test: the native suites of both build
# configurations, both Windows builds, the end-to-end tests of Velomark.exe under Wine, and a short
# run of every fuzz target.
# Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1
# Builds and tests use every core; JOBS and TEST_JOBS set fewer (e.g. on a shared workstation).
# On CI a compiler warning fails the build.
JOBS=${JOBS:-$(nproc)}
TEST_JOBS=${TEST_JOBS:-$(nproc)}
if [ "${CI:-}" = true ]; then
  WERROR=ON
else
  WERROR=OFF
fi
failed=0
summary=()
detail=""

step() {  # step <name> <command...>
  local name=$1
  shift
  echo "=== $name"
  detail=""
  local start=$SECONDS result=ok
  "$@" || { result=FAILED; failed=1; }
  summary+=("$(printf '%-7s %-34s %4ds  %s' "$result" "$name" $((SECONDS - start)) "${detail#: }")")
}
ctest_step() {  # ctest_step <preset>: runs its tests and keeps the ctest summary lines
  local log="build/ctest-$1.log"
  ctest --preset "$1" -j"$TEST_JOBS" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  detail=": $(grep -E 'tests passed|tests failed' "$log" | tail -n 1)"
  return "$rc"
}
shuffled() {  # shuffled: each native test binary once whole, in a random order, so that a test
              # that leaves state behind for the next one fails (ctest runs every test alone)
  # The two binaries run side by side (each test keeps to its own temporary folder, as under ctest).
  local b p rc=0 pids=()
  for b in build/native/velomark_tests64 build/native/velomark_tests32; do
    nice -n 10 "$b" --gtest_shuffle --gtest_brief=1 >"$b.shuffled.log" 2>&1 &
    pids+=("$!")
  done
  for p in "${pids[@]}"; do wait "$p" || rc=1; done
  for b in build/native/velomark_tests64 build/native/velomark_tests32; do
    echo "--- $b"
    cat "$b.shuffled.log"
  done
  return "$rc"
}

# Steps that run side by side: each one's output goes to a log of its own, printed in order once
# all of them have ended.
side_names=()
side_pids=()
side_step() {  # side_step <name> <command...>: starts a step beside the ones already running
  local name=$1 n=${#side_names[@]}
  shift
  (
    start=$SECONDS
    rc=0
    "$@" >"build/side-$n.log" 2>&1 || rc=1
    echo "$rc $((SECONDS - start))" >"build/side-$n.result"
  ) &
  side_names+=("$name")
  side_pids+=("$!")
}
side_wait() {  # side_wait: waits for every step started by side_step and adds it to the summary
  local k rc took result
  for k in "${!side_names[@]}"; do
    wait "${side_pids[$k]}"
    rc=1 took=0
    [ -f "build/side-$k.result" ] && read -r rc took <"build/side-$k.result"
    echo "=== ${side_names[$k]}"
    cat "build/side-$k.log"
    result=ok
    [ "$rc" = 0 ] || { result=FAILED; failed=1; }
    summary+=("$(printf '%-7s %-34s %4ds  %s' "$result" "${side_names[$k]}" "$took" "(side by side)")")
  done
  side_names=()
  side_pids=()
}

mkdir -p build
rm -f build/side-*.log build/side-*.result
build() {  # build <preset>: configures (warnings as errors on CI) and builds
  cmake --preset "$1" -DVELOMARK_WERROR="$WERROR" >/dev/null && cmake --build --preset "$1" -j"$JOBS"
}
fuzz_build() { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"$JOBS"; }
step "native build" build native
step "native tests (b64 and b32)" ctest_step native
# The shuffled run keeps two cores busy for a while: it runs beside the other builds, at a lower
# priority, so that it takes the cores their links and longest files leave idle.
if [ "${CI:-}" = true ]; then
  side_step "native tests, each binary whole, shuffled" shuffled
fi
step "benchmarks build" build bench
# Two different classes or enums under one name (undefined behaviour) fail this build.
step "one-definition-rule check (g++ -flto -Wodr)" build odr
step "win64 build (Velomark.exe)" build win64
step "win32 build (Velomark32.exe)" build win32
# Every fuzz target for 30 seconds on its corpus, where clang's libFuzzer is installed. They are
# built beside the shuffled run too, as scripts/fuzz.sh builds them (clang's warnings not made
# errors), and run after the end-to-end tests.
fuzz=false
if command -v clang++ >/dev/null && [ -n "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null | grep /)" ]; then
  fuzz=true
  step "fuzz targets build" fuzz_build
fi
side_wait
step "end-to-end tests under Wine" ctest_step win64
if [ $fuzz = true ]; then
  step "fuzz targets (30 s each, side by side)" env JOBS="$JOBS" bash scripts/fuzz.sh 30
else
  summary+=("skipped fuzz targets (clang with libFuzzer is not installed)")
fi

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
if [ $failed -ne 0 ]; then
  echo "SOME STEPS FAILED"
  exit 1
fi
echo "ALL PASSED"
