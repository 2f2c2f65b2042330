#!/usr/bin/env bash
# Search speed of this tree against a reference commit, side by side in one
# run on the same machine: both are built here with the same flags, and
# `tharlen bench` of each runs in turn, best of RUNS. The two must search
# exactly the same tree, so their node counts must be equal; the ratio of
# their nodes per second is the speed-up.
#
#   bench/search_speed.sh [reference commit]   (default: d3046c1, the commit
#                                               the speed work started from)
#
# Environment: RUNS (default 3) runs per program, the fastest counts; DEPTH
# (default 8) the bench depth; GOAL (default 1.3) the ratio to reach.
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/compare.sh"

reference="${1:-d3046c1}"
echo "building the reference ($(git -C "$BENCH_HERE" rev-parse --short "$reference")) and this tree"
BuildCommit "$reference" "$BENCH_WORK/reference"
BuildTree "$BENCH_HERE" "$BENCH_WORK/current"
CompareBenchSpeed "search speed ratio (current / reference, nodes per second)" "${GOAL:-1.3}" \
  reference "$BENCH_WORK/reference/tharlen" current "$BENCH_WORK/current/tharlen"
