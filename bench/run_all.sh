#!/usr/bin/env bash
# Builds the 64-bit engine and runs every benchmark, each against a reference
# run in the same script: perft against Stockfish's perft, the fixed-depth
# search against the same bench built from an earlier commit (same node
# count, nodes per second compared) and against Stockfish searching the same
# positions single-threaded, the time to a depth with 2 threads against 1,
# and the evaluation in evaluations per second.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/setup.sh
cmake -S . -B build/64 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/64 -j "$(nproc)" >/dev/null
stockfish="${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}"
depth="${DEPTH:-8}"

echo "== perft against Stockfish"
bash bench/perft_bench.sh build/64/tharlen || true

echo
echo "== fixed-depth search against the commit the speed work started from"
bash bench/search_speed.sh || true

echo
echo "== the search on several threads against one"
bash bench/threads_bench.sh build/64/tharlen || true

echo
echo "== evaluation"
evals="$(build/64/bench/eval_bench --benchmark_min_time=1 --benchmark_format=console 2>&1)"
echo "$evals" | grep -E '^(PawnsChanged|PawnTablesKept|MoveGeneration)'
# Rates as plain numbers: "4.2M/s" is 4200000.
rate() { echo "$evals" | grep "^$1" | grep -o '=[0-9.]*[kMG]\?/s' | head -1 | tr -d '=' |
         awk '{ v = $0 + 0; if ($0 ~ /k/) v *= 1e3; if ($0 ~ /M/) v *= 1e6; if ($0 ~ /G/) v *= 1e9; print v }'; }
awk -v e="$(rate PawnsChanged)" -v k="$(rate PawnTablesKept)" -v g="$(rate MoveGeneration)" 'BEGIN {
  printf "evaluations per second: %.2fM (pawn tables rebuilt), %.2fM (kept)\n", e / 1e6, k / 1e6
  printf "ratio to generating the legal moves of the same positions: %.2f and %.2f\n", e / g, k / g }'

echo
echo "== fixed-depth search (depth $depth)"
ours="$(build/64/bench/search_bench "$depth")"
echo "$ours"
our_nps="$(echo "$ours" | tail -1 | awk '{ print $3 }')"

# Stockfish searches each position, one thread, for as many nodes as ours
# did: the same amount of work, so the times compare directly.
fens="$(grep -o '"[^"]*/[^"]*"}' engine/bench.cpp | tr -d '"}')"
mapfile -t our_nodes < <(echo "$ours" | grep ' best ' | sed -n 's/.* nodes *\([0-9]*\).*/\1/p')
sf_nodes=0
sf_ms=0
i=0
while IFS= read -r fen; do
  coproc SF { "$stockfish"; }
  printf 'setoption name Threads value 1\nsetoption name Hash value 64\nucinewgame\nposition fen %s\nisready\n' \
    "$fen" >&"${SF[1]}"
  while IFS= read -r line <&"${SF[0]}"; do [ "$line" = readyok ] && break; done
  printf 'go nodes %s\n' "${our_nodes[$i]}" >&"${SF[1]}"
  last=""
  while IFS= read -r line <&"${SF[0]}"; do
    case "$line" in
      bestmove*) break ;;
      *" nodes "*) last="$line" ;;
    esac
  done
  echo quit >&"${SF[1]}"
  wait "$SF_PID" || true
  sf_nodes=$((sf_nodes + $(echo "$last" | sed -n 's/.* nodes \([0-9]*\).*/\1/p')))
  sf_ms=$((sf_ms + $(echo "$last" | sed -n 's/.* time \([0-9]*\).*/\1/p')))
  i=$((i + 1))
done <<< "$fens"
sf_nps=$((sf_ms > 0 ? sf_nodes * 1000 / sf_ms : 0))
echo "stockfish: nodes $sf_nodes  time $sf_ms ms  nps $sf_nps"
if [ "$sf_nps" -gt 0 ]; then
  awk -v a="$our_nps" -v b="$sf_nps" 'BEGIN { printf "search speed ratio (ours / stockfish, nodes per second): %.2f\n", a / b }'
fi
