#!/usr/bin/env bash
# How long a GUI waits for the engine, this tree against a reference commit
# side by side in one run on the same machine: the transposition table made
# ready when its size is set and cleared for a new game (1 GB and 2 GB), and
# a search stopped or given a new position with two threads. Goals: a clear
# of 1 GB after a search at most 0.3 s, a table of 2 GB at most 2 s, stop to
# bestmove and a move in analysis to its first line at most 50 ms.
#
#   bench/responsiveness.sh [reference commit]   (default 138e736, before this work)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
reference="${1:-138e736}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build() {
  cmake -S "$1" -B "$work/$2" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$work/$2" -j "${JOBS:-2}" --target tharlen >/dev/null
}
mkdir "$work/reference-src"
git -C "$here" archive "$reference" | tar -x -C "$work/reference-src"
echo "building the reference ($(git -C "$here" rev-parse --short "$reference")) and this tree"
build "$work/reference-src" reference
build "$here" current
echo "engine 1: the reference, engine 2: this tree"
python3 "$here/bench/responsiveness.py" "$work/reference/tharlen" "$work/current/tharlen"
