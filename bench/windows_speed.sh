#!/usr/bin/env bash
# Search speed of the 64-bit Windows engine under Wine against the 64-bit
# Linux engine, side by side in one run on the same machine: `tharlen bench`
# of each in turn, best of RUNS. Both search the same tree, so their node
# counts must be equal; the ratio of their nodes per second is what a player
# on Windows gets of the Linux engine's speed (goal: at least 0.9).
#
#   bench/windows_speed.sh      (after build/64 and build/win64 are built:
#                                tools/test.sh or tools/windows.sh make them)
#
# Environment: RUNS (default 3) runs per program, the fastest counts; DEPTH
# (default 8) the bench depth; GOAL (default 0.9) the ratio to reach.
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/compare.sh"

linux="$BENCH_HERE/build/64/tharlen"
windows="$BENCH_HERE/build/win64/tharlen.exe"
for program in "$linux" "$windows"; do
  [ -f "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
done

source "$BENCH_HERE/tools/wine.sh" "$BENCH_HERE/build/wine"
WineStart
BenchAtExit() { [ "$WINE_SERVER_STARTED" -eq 0 ] || WineStop; }
CompareBenchSpeed "search speed ratio (Windows under Wine / Linux, nodes per second)" "${GOAL:-0.9}" \
  linux "$linux" windows "wine $windows"
