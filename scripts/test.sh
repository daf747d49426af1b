#!/usr/bin/env bash
# Sets up, builds every target and runs every test: the native suites of both build
# configurations, both Windows builds, the end-to-end tests of Velomark.exe under Wine, and a short
# run of every fuzz target.
# Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1
# Builds and tests use a few jobs on a shared workstation, every core on a CI machine.
if [ "${CI:-}" = true ]; then
  JOBS=${JOBS:-$(nproc)}
  TEST_JOBS=${TEST_JOBS:-$(nproc)}
else
  JOBS=${JOBS:-3}
  TEST_JOBS=${TEST_JOBS:-4}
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

mkdir -p build
step "native build" bash -c "cmake --preset native >/dev/null && cmake --build --preset native -j$JOBS"
step "native tests (b64 and b32)" ctest_step native
step "win64 build (Velomark.exe)" bash -c "cmake --preset win64 >/dev/null && cmake --build --preset win64 -j$JOBS"
step "win32 build (Velomark32.exe)" bash -c "cmake --preset win32 >/dev/null && cmake --build --preset win32 -j$JOBS"
step "end-to-end tests under Wine" ctest_step win64
# Every fuzz target for 30 seconds on its corpus, where clang's libFuzzer is installed.
if command -v clang++ >/dev/null && [ -n "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null | grep /)" ]; then
  step "fuzz targets (30 s each)" env JOBS="$JOBS" bash scripts/fuzz.sh 30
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
