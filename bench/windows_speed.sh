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

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${RUNS:-3}"
depth="${DEPTH:-8}"
goal="${GOAL:-0.9}"
linux="$here/build/64/tharlen"
windows="$here/build/win64/tharlen.exe"
for program in "$linux" "$windows"; do
  [ -x "$program" ] || [ -f "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
done

source "$here/tools/wine.sh" "$here/build/wine"
WineStart
[ "$WINE_SERVER_STARTED" -eq 0 ] || trap WineStop EXIT
work="$(mktemp -d)"
trap 'rm -rf "$work"; [ "$WINE_SERVER_STARTED" -eq 0 ] || WineStop' EXIT

# Prints "nodes nps" of one bench run; the engine starts in a scratch folder.
bench_once() {
  local line
  line="$(cd "$work" && "$@" bench "$depth" | tr -d '\r' | tail -n 1)"
  set -- $line
  echo "$1 $3"
}

names=(linux windows)
best_nodes=("" "")
best_nps=(0 0)
for run in $(seq "$runs"); do
  for i in 0 1; do
    if [ "$i" -eq 0 ]; then
      read -r nodes nps <<< "$(bench_once "$linux")"
    else
      read -r nodes nps <<< "$(bench_once wine "$windows")"
    fi
    printf 'run %d %-8s %10s nodes %9s nps\n' "$run" "${names[$i]}" "$nodes" "$nps"
    if [ -n "${best_nodes[$i]}" ] && [ "${best_nodes[$i]}" != "$nodes" ]; then
      echo "${names[$i]} counted $nodes and ${best_nodes[$i]} nodes in two runs" >&2
      exit 1
    fi
    best_nodes[$i]="$nodes"
    if [ "$nps" -gt "${best_nps[$i]}" ]; then best_nps[$i]="$nps"; fi
  done
done

echo
printf '%-8s %10s nodes %9s nps (best of %d, depth %d)\n' linux "${best_nodes[0]}" "${best_nps[0]}" "$runs" "$depth"
printf '%-8s %10s nodes %9s nps (Wine)\n' windows "${best_nodes[1]}" "${best_nps[1]}"
status=0
if [ "${best_nodes[0]}" != "${best_nodes[1]}" ]; then
  echo "node counts differ: the two builds search different trees" >&2
  status=1
fi
ratio="$(awk -v a="${best_nps[1]}" -v b="${best_nps[0]}" 'BEGIN { printf "%.2f", a / b }')"
printf 'search speed ratio (Windows under Wine / Linux, nodes per second): %s' "$ratio"
if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r < g) }'; then
  printf '   below %sx\n' "$goal"
  status=1
else
  printf '\n'
fi
exit "$status"
