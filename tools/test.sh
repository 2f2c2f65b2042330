#!/usr/bin/env bash
# Installs what is missing, then builds the 64-bit, the 32-bit and the
# sanitizer (AddressSanitizer + UndefinedBehaviorSanitizer) engines and runs
# every test against each, and a ThreadSanitizer engine for the tests of the
# search on several threads. Exits non-zero when any build or test fails.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh || exit 1
jobs="$(nproc)"
failed=()
# run_build NAME [cmake options ...] [-- ctest options ...]
run_build() {
  local name="$1"; shift
  local configure=() select=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  select=("$@")
  local start=$SECONDS
  echo "=== $name build"
  if cmake -S . -B "build/$name" -DBUILD_TESTING=ON "${configure[@]}" >/dev/null &&
     cmake --build "build/$name" -j "$jobs" >/dev/null &&
     ctest --test-dir "build/$name" -j "$jobs" --output-on-failure "${select[@]}"; then
    echo "=== $name: all tests passed ($((SECONDS - start)) s with the build)"
  else
    echo "=== $name: FAILED ($((SECONDS - start)) s with the build)"
    failed+=("$name")
  fi
}
run_build 64 -DCMAKE_BUILD_TYPE=Release
run_build 32 -DCMAKE_BUILD_TYPE=Release -DTHARLEN_32BIT=ON
run_build asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARLEN_SANITIZE=ON
# A data race ends the engine or the test program with a report and a
# failing status.
TSAN_OPTIONS="halt_on_error=1 exitcode=66" run_build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARLEN_TSAN=ON -- -R Threads
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all builds and tests passed"
