#!/usr/bin/env bash
# The clock on many threads: the engine on N threads plays Fairy-Max at a
# fast clock through xboard (2 s + 0.02 s a game by default), as many
# threads as a player sets for a machine, or more threads than there are
# cores (then the engine's own thread waits for a core now and then, and a
# helper that searched deeper gives the move). For each count: the games'
# endings (tools/match.sh fails on a loss on time), the largest share of its
# clock one move took (goal: none over 85%), and the moves played from a
# search of four plies or less (bench/clock_report.py).
#
#   bench/threads_clock.sh [--threads "8 14"] [--games 20] [--tc 0:02]
#                          [--inc 0.02] [--engine build/64/tharlen] [--out DIR]
#
# Run it on cores of its own, e.g.
#   taskset -c 2-10 bash bench/threads_clock.sh
set -euo pipefail
shopt -s inherit_errexit

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
counts="8 14" games=20 tc="0:02" inc="0.02" engine="$here/build/64/tharlen" out="$here/build/threads-clock"
while [ $# -gt 0 ]; do
  case "$1" in
    --threads|--games|--tc|--inc|--engine|--out)
      [ $# -ge 2 ] || { echo "option $1 needs a value" >&2; exit 2; } ;;&
    --threads) counts="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --tc) tc="$2"; shift 2 ;;
    --inc) inc="$2"; shift 2 ;;
    --engine) engine="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
engine="$(realpath "$engine")"
[ -x "$engine" ] || { echo "no engine at $engine (build it first)" >&2; exit 2; }
mkdir -p "$out"
out="$(realpath "$out")"
workdir="$(dirname "$engine")/workdir"

printf 'machine: %d cores here\n' "$(nproc)"
status=0
for n in $counts; do
  dir="$out/$n"
  rm -rf "$dir"
  mkdir -p "$dir"
  printf '\n== %d threads against Fairy-Max: %d games at %s + %s\n' "$n" "$games" "$tc" "$inc"
  bash "$here/tools/match.sh" --engine "$engine" --dir "$workdir" --games "$games" --tc "$tc" --inc "$inc" \
    --cores "$n" --pgn "$dir/games.pgn" --keep "$dir" > "$dir/match.txt" 2>&1 || status=1
  grep -E '^(bad ending|Match |match )' "$dir/match.txt" || tail -3 "$dir/match.txt"
  python3 "$here/bench/clock_report.py" "$dir/xboard.debug" || status=1
done
exit "$status"
