#!/usr/bin/env bash
# Installs what is missing, then builds the 64-bit, the 32-bit and the
# sanitizer (AddressSanitizer + UndefinedBehaviorSanitizer) engines and runs
# every test against each. Exits non-zero when any build or test fails.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh || exit 1
jobs="$(nproc)"
failed=()
run_build() {
  local name="$1"; shift
  local start=$SECONDS
  echo "=== $name build"
  if cmake -S . -B "build/$name" -DBUILD_TESTING=ON "$@" >/dev/null &&
     cmake --build "build/$name" -j "$jobs" >/dev/null &&
     ctest --test-dir "build/$name" -j "$jobs" --output-on-failure; then
    echo "=== $name: all tests passed ($((SECONDS - start)) s with the build)"
  else
    echo "=== $name: FAILED ($((SECONDS - start)) s with the build)"
    failed+=("$name")
  fi
}
run_build 64 -DCMAKE_BUILD_TYPE=Release
run_build 32 -DCMAKE_BUILD_TYPE=Release -DTHARLEN_32BIT=ON
run_build asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARLEN_SANITIZE=ON
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all builds and tests passed"
