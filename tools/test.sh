#!/usr/bin/env bash
# Installs what is missing, then builds the 64-bit, the 32-bit and the
# sanitizer (AddressSanitizer + UndefinedBehaviorSanitizer) engines and runs
# every test against each, and a ThreadSanitizer engine for the tests of the
# search on several threads. Last come the ARM Linux engines, tested under
# qemu-user (run_arm), the Windows engines, tested under Wine (run_windows),
# and the WebAssembly engines under node and the web page in Chromium
# (run_web). Exits non-zero when any build or test fails.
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
# The ARM Linux engines (tools/arm.sh builds them, checks them and packs
# their archives; its output goes to build/arm.log), then CTest in each ARM
# build: against the engine under qemu-user, the Linux build's black-box
# tests, perft, bench and, for the aarch64 engine, real games; a part of
# them for the ARMv6 engine.
run_arm() {
  local start=$SECONDS
  echo "=== arm build"
  if (
    if ! bash tools/arm.sh --tests >build/arm.log 2>&1; then
      tail -n 30 build/arm.log
      exit 1
    fi
    status=0
    for target in aarch64 armv7; do
      ctest --test-dir "build/$target" -j "$jobs" --output-on-failure || status=1
    done
    # The ARMv6 engine is the armv7 engine's source for another CPU: what
    # only it can get wrong (its instructions, its floating point, its
    # atomics and libraries) shows in the signature, the counts, the
    # threads, the tables' decompression and both protocols.
    ctest --test-dir build/armv6 -j "$jobs" --output-on-failure \
          -R '^(Bench|PerftAndEval)\.|^BlackBox\.(threads|end_of_input|protocol|uci|tablebase_selftest|startup)_test$' ||
      status=1
    exit "$status"
  ); then
    echo "=== arm: all tests passed ($((SECONDS - start)) s with the build)"
  else
    echo "=== arm: FAILED ($((SECONDS - start)) s with the build)"
    failed+=(arm)
  fi
}
run_arm

# The 64- and 32-bit Windows engines (tools/windows.sh builds them with
# their tests, checks them and packs the zip; its output goes to
# build/windows.log), then CTest in each Windows build: the in-process unit
# tests built for Windows, and against the .exe the Linux build's black-box
# tests, perft, bench and real games, all under Wine. One wineserver serves
# the whole phase and is stopped at its end; the subshell keeps Wine's
# settings out of the rest of the script.
run_windows() {
  local start=$SECONDS
  echo "=== windows build"
  if (
    bash tools/setup.sh --windows || exit 1
    source tools/wine.sh build/wine
    WineStart || exit 1
    trap WineStop EXIT
    if ! bash tools/windows.sh --tests >build/windows.log 2>&1; then
      tail -n 30 build/windows.log
      exit 1
    fi
    status=0
    for bits in 64 32; do
      if [ "$bits" -eq 32 ] && ! WineRuns32; then
        echo "=== windows: build/win32 NOT TESTED: this machine runs 32-bit x86 code only through qemu-i386"
        continue
      fi
      # On a busy machine a Wine program now and then ends before it says
      # anything: a failed test gets one more run, and the first failure
      # stays in the log.
      ctest --test-dir "build/win$bits" -j "$jobs" --output-on-failure --repeat until-pass:2 || status=1
    done
    exit "$status"
  ); then
    echo "=== windows: all tests passed ($((SECONDS - start)) s with the build)"
  else
    echo "=== windows: FAILED ($((SECONDS - start)) s with the build)"
    failed+=(windows)
  fi
}
run_windows

# The WebAssembly engines (tools/web.sh --build), under node: the bench
# signature, the black-box tests of UCI and of the input from build/64's
# test program, and what only these engines do (tests/web_tests.cmake).
# Then the page: its own tests under node, and the page in Debian's Chromium
# against each engine (web/test/browser), screenshots kept in build/web-shots.
run_web() {
  local start=$SECONDS
  echo "=== web build"
  if ! bash tools/web.sh --build >build/web.log 2>&1; then
    tail -n 30 build/web.log
    echo "=== web: FAILED ($((SECONDS - start)) s with the build)"
    failed+=(web)
  elif ctest --test-dir build/wasm -j "$jobs" --output-on-failure &&
       node --test web/test/unit/ web/test/browser/; then
    echo "=== web: all tests passed ($((SECONDS - start)) s with the build)"
  else
    echo "=== web: FAILED ($((SECONDS - start)) s with the build)"
    failed+=(web)
  fi
}
run_web

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all builds and tests passed"
