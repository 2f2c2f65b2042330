#!/usr/bin/env bash
# Perft speed of the engine against Stockfish on the same positions, in one
# run on the same machine: positions of normal chess, then Chess960 ones
# (the engine after "variant fischerandom", Stockfish with UCI_Chess960).
#
#   bench/perft_bench.sh [path/to/tharlen]     (default: build/64/tharlen)
#
# Environment: RUNS (default 3) runs per position and program, the best one
# counts; STOCKFISH, the Stockfish binary (default: stockfish on the PATH or
# /usr/games/stockfish); LIMIT, the ratio of the engine's time to Stockfish's
# to stay within (default 1.0: at least as fast as Stockfish).
#
# The engine runs as a GUI would start it, through a pipe: setboard, then
# "perft N", which reports "perft N = nodes in time ms" timed around the
# count alone. Stockfish gets "position fen" and "isready"; once it answers
# readyok, "go perft N" is timed until its "Nodes searched" line, so neither
# program's start-up is counted. Both must report the same node count.
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/compare.sh"

here="$BENCH_HERE"
engine="$(realpath "${1:-$here/build/64/tharlen}")"
runs="${RUNS:-3}"
limit="${LIMIT:-1.0}"
stockfish="${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}"

if [ ! -x "$engine" ]; then
  echo "engine binary not found: $engine (pass its path as the first argument)" >&2
  exit 2
fi
if [ ! -x "$stockfish" ]; then
  echo "stockfish not found: $stockfish (tools/setup.sh installs it)" >&2
  exit 2
fi

# name | FEN | depth | variant (normal or chess960)
positions=(
  "initial|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|6|normal"
  "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5|normal"
  "960-rooks|1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1|6|chess960"
  "960-middle|bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9|6|chess960"
)

# The engine starts in a scratch folder: no settings file, no log, no book.
workdir="$BENCH_WORK"

variant_line() { [ "$1" = chess960 ] && echo "variant fischerandom" || echo ""; }

# Prints "nodes milliseconds".
engine_perft() {
  local fen="$1" depth="$2" variant="$3" line
  line="$(cd "$workdir" && printf '%s\nsetboard %s\nperft %d\nquit\n' "$(variant_line "$variant")" "$fen" "$depth" |
          "$engine" 2>/dev/null |
          grep -o "perft $depth = [0-9]* in time [0-9]*" | tail -n 1)"
  if [ -z "$line" ]; then
    echo "no perft line from the engine" >&2
    return 1
  fi
  set -- $line
  echo "$4 $7"
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Prints "nodes milliseconds".
stockfish_perft() {
  local fen="$1" depth="$2" variant="$3" line start nodes="" chess960=false
  [ "$variant" = chess960 ] && chess960=true
  coproc SF { "$stockfish"; }
  printf 'setoption name UCI_Chess960 value %s\nposition fen %s\nisready\n' "$chess960" "$fen" >&"${SF[1]}"
  while IFS= read -r line <&"${SF[0]}"; do [ "$line" = "readyok" ] && break; done
  start="$(now_ms)"
  printf 'go perft %d\n' "$depth" >&"${SF[1]}"
  while IFS= read -r line <&"${SF[0]}"; do
    case "$line" in "Nodes searched: "*) nodes="${line#Nodes searched: }"; break ;; esac
  done
  local elapsed=$(( $(now_ms) - start ))
  printf 'quit\n' >&"${SF[1]}"
  wait "$SF_PID" 2>/dev/null || true
  if [ -z "$nodes" ]; then
    echo "no node count from stockfish" >&2
    return 1
  fi
  echo "$nodes $elapsed"
}

# Runs one program $runs times; prints "nodes best-milliseconds". Every run
# must count the same nodes.
best_of() {
  local fn="$1" fen="$2" depth="$3" variant="$4" nodes="" best="" n ms result
  for _ in $(seq "$runs"); do
    result="$("$fn" "$fen" "$depth" "$variant")"
    read -r n ms <<< "$result"
    if [ -n "$nodes" ] && [ "$n" != "$nodes" ]; then
      echo "$fn gave $n and $nodes nodes on the same position" >&2
      return 1
    fi
    nodes="$n"
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best="$ms"; fi
  done
  echo "$nodes $best"
}

echo "engine:    $engine"
echo "stockfish: $stockfish ($("$stockfish" quit 2>/dev/null | head -n 1))"
echo "best of $runs runs per position and program"
echo
printf '%-10s %5s %12s %10s %10s %7s\n' position depth nodes "engine ms" "sf ms" ratio

status=0
declare -A total_engine=([normal]=0 [chess960]=0) total_sf=([normal]=0 [chess960]=0) total_nodes=([normal]=0 [chess960]=0)
for entry in "${positions[@]}"; do
  IFS='|' read -r name fen depth variant <<< "$entry"
  e_result="$(best_of engine_perft "$fen" "$depth" "$variant")"
  s_result="$(best_of stockfish_perft "$fen" "$depth" "$variant")"
  read -r e_nodes e_ms <<< "$e_result"
  read -r s_nodes s_ms <<< "$s_result"
  if [ "$e_nodes" != "$s_nodes" ]; then
    echo "$name depth $depth: engine counts $e_nodes nodes, stockfish $s_nodes" >&2
    status=1
  fi
  [ "$s_ms" -gt 0 ] || s_ms=1
  total_engine[$variant]=$(( total_engine[$variant] + e_ms ))
  total_sf[$variant]=$(( total_sf[$variant] + s_ms ))
  total_nodes[$variant]=$(( total_nodes[$variant] + e_nodes ))
  ratio="$(Ratio "$e_ms" "$s_ms")"
  printf '%-10s %5d %12s %10d %10d %7s' "$name" "$depth" "$e_nodes" "$e_ms" "$s_ms" "$ratio"
  if MissesGoal "$ratio" "$limit" at-most; then
    printf '   above %sx\n' "$limit"
    status=1
  else
    printf '\n'
  fi
done

# The two groups' totals; then the engine's time per leaf in Chess960 against
# normal chess (below 1: Chess960 counts faster).
for variant in normal chess960; do
  overall="$(Ratio "${total_engine[$variant]}" "${total_sf[$variant]}")"
  printf '%-10s %5s %12s %10d %10d %7s\n' "$variant" "" "${total_nodes[$variant]}" "${total_engine[$variant]}" \
    "${total_sf[$variant]}" "$overall"
done
per_leaf="$(awk -v a="${total_engine[chess960]}" -v b="${total_nodes[chess960]}" \
                -v c="${total_engine[normal]}" -v d="${total_nodes[normal]}" 'BEGIN { printf "%.2f", (a / b) / (c / d) }')"
echo "chess960 time per leaf against normal chess: $per_leaf"
exit "$status"
