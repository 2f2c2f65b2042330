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

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
reference="${1:-d3046c1}"
runs="${RUNS:-3}"
depth="${DEPTH:-8}"
goal="${GOAL:-1.3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Builds the engine from a source folder into $work/$2.
build() {
  cmake -S "$1" -B "$work/$2" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$work/$2" -j "${JOBS:-1}" --target tharlen >/dev/null
}

mkdir "$work/reference-src"
git -C "$here" archive "$reference" | tar -x -C "$work/reference-src"
echo "building the reference ($(git -C "$here" rev-parse --short "$reference")) and this tree"
build "$work/reference-src" reference
build "$here" current

# Prints "nodes nps" of one bench run; the engine starts in a scratch folder.
bench_once() {
  local line
  line="$(cd "$work" && "$1" bench "$depth" | tail -n 1)"
  set -- $line
  echo "$1 $3"
}

best_nodes=()
best_nps=()
for program in reference current; do best_nps+=(0); best_nodes+=(""); done
for run in $(seq "$runs"); do
  i=0
  for program in reference current; do
    read -r nodes nps <<< "$(bench_once "$work/$program/tharlen")"
    printf 'run %d %-9s %10s nodes %9s nps\n' "$run" "$program" "$nodes" "$nps"
    if [ -n "${best_nodes[$i]}" ] && [ "${best_nodes[$i]}" != "$nodes" ]; then
      echo "$program counted $nodes and ${best_nodes[$i]} nodes in two runs" >&2
      exit 1
    fi
    best_nodes[$i]="$nodes"
    if [ "$nps" -gt "${best_nps[$i]}" ]; then best_nps[$i]="$nps"; fi
    i=$((i + 1))
  done
done

echo
printf '%-9s %10s nodes %9s nps (best of %d, depth %d)\n' reference "${best_nodes[0]}" "${best_nps[0]}" "$runs" "$depth"
printf '%-9s %10s nodes %9s nps\n' current "${best_nodes[1]}" "${best_nps[1]}"
status=0
if [ "${best_nodes[0]}" != "${best_nodes[1]}" ]; then
  echo "node counts differ: the search itself has changed" >&2
  status=1
fi
ratio="$(awk -v a="${best_nps[1]}" -v b="${best_nps[0]}" 'BEGIN { printf "%.2f", a / b }')"
printf 'search speed ratio (current / reference, nodes per second): %s' "$ratio"
if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r < g) }'; then
  printf '   below %sx\n' "$goal"
  status=1
else
  printf '\n'
fi
exit "$status"
