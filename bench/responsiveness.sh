#!/usr/bin/env bash
# How long a GUI waits for the engine, this tree against a reference commit
# side by side in one run on the same machine: a new table size set (2 GB),
# the table made ready and cleared for a new game (1 GB and 2 GB), the first
# move on a 1 s clock right after a new size, and a search stopped or given a
# new position with two threads. Goals: memory 2048 answered within 50 ms,
# isready after Hash 2048 within 2 s, the first move after a new size within
# its 1 s clock, a clear of 1 GB after a search at most 0.3 s, stop to
# bestmove and a move in analysis to its first line at most 50 ms.
#
#   bench/responsiveness.sh [reference commit]   (default d3b7a67, the table made ready in place)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
reference="${1:-d3b7a67}"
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
