#!/usr/bin/env bash
# Strength that grows with the cores, measured as testers measure it: the
# engine on N threads plays the engine on one through xboard, from the
# balanced openings of bench/openings.pgn, each played twice with the
# colours reversed. Both sides run without their own book, with the same
# table size; only the N-thread side is told its thread count (xboard sends
# "cores 1" to both engines at every game's start, and the N-thread side
# "cores N" right after, see tools/match.sh --engine-cores). Prints, for
# each count, the Elo of N threads against 1 with its 95% interval, the
# nodes per second and the depth reached in the games, and the time to a
# depth on the bench positions (bench/threads_bench.sh).
#
#   bench/threads_match.sh [--threads "2 4 8"] [--games 200] [--tc 0:10]
#                          [--inc 0.1] [--engine build/64/tharlen]
#                          [--out DIR] [--ttd-depth 12] [--no-ttd]
#                          [--parallel 1]
#
# A count needs N + 1 free cores (N for the engine on N threads, one for its
# opponent), and --parallel P rounds at a time P (N + 1): a count the machine
# (or the cpuset it runs in) has too few cores for is skipped with a note. Run it on quiet cores, e.g.
#   taskset -c 2-4 bash bench/threads_match.sh --threads 2
# The games are played in rounds of 20 (10 openings), each round a match of
# its own in DIR/N/round-K; a round already complete there is kept, so a
# run broken off goes on where it stopped. Goals over at least 200 games:
# +80 Elo at 2 threads, +150 at 4, +220 at 8.
set -euo pipefail
shopt -s inherit_errexit

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
counts="2 4 8" games=200 tc="0:10" inc="0.1" engine="$here/build/64/tharlen" out="$here/build/threads-match"
ttd_depth=12 ttd=1 parallel=1
while [ $# -gt 0 ]; do
  case "$1" in
    --threads|--games|--tc|--inc|--engine|--out|--ttd-depth|--parallel)
      [ $# -ge 2 ] || { echo "option $1 needs a value" >&2; exit 2; } ;;&
    --threads) counts="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --tc) tc="$2"; shift 2 ;;
    --inc) inc="$2"; shift 2 ;;
    --engine) engine="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --ttd-depth) ttd_depth="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --no-ttd) ttd=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[[ "$games" =~ ^[1-9][0-9]*$ ]] || { echo "--games needs a positive whole number" >&2; exit 2; }
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "--parallel needs a positive whole number" >&2; exit 2; }
engine="$(realpath "$engine")"
[ -x "$engine" ] || { echo "no engine at $engine (build it first)" >&2; exit 2; }
openings="$here/bench/openings.pgn"
round_openings=$(((games + 1) / 2 < 10 ? (games + 1) / 2 : 10))
per_round=$((2 * round_openings))
rounds=$(((games + per_round - 1) / per_round))
total_openings="$(grep -c '^\[Event ' "$openings")"
mkdir -p "$out"
out="$(realpath "$out")"

# The engine's working folder: its settings (the table size both sides
# use) and no book of its own.
workdir="$out/workdir"
mkdir -p "$workdir"
cp -f "$(dirname "$engine")/workdir/Tharlen.ini" "$workdir/" 2>/dev/null || printf 'hashsize=128\n' > "$workdir/Tharlen.ini"

# The openings of round $1 (from 1), the file starting again after its last.
round_file() {
  awk -v first=$((($1 - 1) * round_openings % total_openings)) -v count="$round_openings" -v total="$total_openings" '
    /^\[Event / { game++ }
    { text[game] = text[game] $0 "\n" }
    END { for (i = 0; i < count; i++) printf "%s", text[(first + i) % total + 1] }' "$openings"
}

finished() {
  local count
  count="$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$1" 2>/dev/null)" || true
  echo "${count:-0}"
}

# Plays round $2 of $1 threads against 1 into $3, unless it is complete there.
play_round() {
  local n="$1" r="$2" dir="$3"
  [ "$(finished "$dir/games.pgn")" -eq "$per_round" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir"
  round_file "$r" > "$dir/openings.pgn"
  bash "$here/tools/match.sh" --engine "$engine" --dir "$workdir" --games "$per_round" --tc "$tc" --inc "$inc" \
    --opponent "$engine" --opponent-dir "$workdir" --positions "$dir/openings.pgn" --engine-cores "$n" \
    --engine-name "Tharlen $n threads" --opponent-name "Tharlen 1 thread" \
    --engine-options "OwnBook=0" --opponent-options "OwnBook=0" \
    --pgn "$dir/games.pgn" --keep "$dir" > "$dir/match.txt" 2>&1 || true
  printf 'round %d: %s\n' "$r" "$(grep '^Match ' "$dir/match.txt" || tail -1 "$dir/match.txt")"
}

printf 'machine: %d cores here (%s)\n' "$(nproc)" "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
for n in $counts; do
  if [ "$(nproc)" -lt $((parallel * (n + 1))) ]; then
    printf '\n== %d threads against 1: skipped, %d cores here and %d needed\n' "$n" "$(nproc)" $((parallel * (n + 1)))
    continue
  fi
  printf '\n== %d threads against 1: %d games at %s + %s\n' "$n" $((rounds * per_round)) "$tc" "$inc"
  dirs=()
  for ((r = 1; r <= rounds; r++)); do
    dirs+=("$out/$n/round-$r")
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    play_round "$n" "$r" "$out/$n/round-$r" &
  done
  wait
  python3 "$here/bench/threads_report.py" --threads "$n" "${dirs[@]}"
  if [ "$ttd" -eq 1 ]; then
    DEPTH="$ttd_depth" RUNS=1 COUNTS="1 $n" bash "$here/bench/threads_bench.sh" "$engine" | tail -2 || true
  fi
done
