#!/usr/bin/env bash
# The search on several threads against the search on one, side by side in
# one run: for each bench position a fresh engine (an empty table) searches
# to the same depth with 1 thread, then with 2, 4 and 8 (each count the
# machine has the cores for), RUNS times in turn. The speed-up at N threads
# is the time one thread takes to reach the depth over the time N threads
# take, summed over the positions (the median run of each); the node rate is
# all threads' nodes over the time, against one thread's.
#
#   bench/threads_bench.sh [engine]   (default: build/64/tharlen)
#
# Environment: DEPTH (default 12) the depth, RUNS (default 3) runs per
# position and thread count, HASH (default 64) the table in MB, GOAL
# (default 1.5) the speed-up to reach at 2 threads, COUNTS the thread counts
# (default: 1 and every one of 2, 4, 8 up to the cores there are).
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/compare.sh"

here="$BENCH_HERE"
engine="$(realpath "${1:-$here/build/64/tharlen}")"
depth="${DEPTH:-12}"
runs="${RUNS:-3}"
hash_mb="${HASH:-64}"
goal="${GOAL:-1.5}"
if [ -n "${COUNTS:-}" ]; then
  read -ra counts <<< "$COUNTS"
else
  counts=(1)
  for n in 2 4 8; do [ "$(nproc)" -ge "$n" ] && counts+=("$n"); done
fi

work="$BENCH_WORK"

# Milliseconds one engine with $1 threads takes from `go depth` to its
# bestmove on the FEN $2, and the nodes of its last line; the engine starts
# in a scratch folder, without its book.
time_to_depth() {
  local line start nodes=0
  coproc ENGINE { cd "$work" && exec "$engine"; }
  printf 'uci\nsetoption name Threads value %s\nsetoption name Hash value %s\nsetoption name OwnBook value false\nposition fen %s\nisready\n' \
    "$1" "$hash_mb" "$2" >&"${ENGINE[1]}"
  while IFS= read -r line <&"${ENGINE[0]}"; do [ "$line" = readyok ] && break; done
  start="${EPOCHREALTIME/./}"
  printf 'go depth %s\n' "$depth" >&"${ENGINE[1]}"
  while IFS= read -r line <&"${ENGINE[0]}"; do
    case "$line" in
      bestmove*) break ;;
      *" nodes "*) nodes="${line#* nodes }"; nodes="${nodes%% *}" ;;
    esac
  done
  echo "$(((${EPOCHREALTIME/./} - start) / 1000)) $nodes"
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID" || true
}

mapfile -t fens < <(grep -o '"[^"]*/[^"]*"}' "$here/engine/bench.cpp" | tr -d '"}')
declare -A total nodes total_ms
for n in "${counts[@]}"; do total[$n]=0; nodes[$n]=0; done

printf 'depth %d, %d runs, hash %d MB, %d cores\n' "$depth" "$runs" "$hash_mb" "$(nproc)"
printf '%-4s' pos; for n in "${counts[@]}"; do printf '%12s' "$n thr ms"; done; printf '\n'
i=0
for fen in "${fens[@]}"; do
  i=$((i + 1))
  declare -A times=()
  for run in $(seq "$runs"); do
    for n in "${counts[@]}"; do
      read -r ms count < <(time_to_depth "$n" "$fen")
      times[$n]+="$ms "
      nodes[$n]=$((nodes[$n] + count))
      total_ms[$n]=$((${total_ms[$n]:-0} + ms))
    done
  done
  printf '%-4s' "$i"
  for n in "${counts[@]}"; do
    # shellcheck disable=SC2086
    ms="$(Median ${times[$n]})"
    total[$n]=$((total[$n] + ms))
    printf '%12s' "$ms"
  done
  printf '\n'
  unset times
done

printf '%-4s' all; for n in "${counts[@]}"; do printf '%12s' "${total[$n]}"; done; printf '\n'
status=0
for n in "${counts[@]}"; do
  [ "$n" = 1 ] && continue
  # Only 2 threads have a goal; the other counts are shown.
  [ "$n" = 2 ] && target="$goal" || target=0
  printf 'nodes per second at %d threads against 1: x%s\n' "$n" \
    "$(Ratio "$((nodes[$n] * 1000 / total_ms[$n]))" "$((nodes[1] * 1000 / total_ms[1]))")"
  RatioLine "speed-up at $n threads (time to depth $depth, 1 thread / $n threads)" "${total[1]}" "${total[$n]}" \
    "$target" at-least || status=1
done
exit "$status"
