#!/usr/bin/env bash
# Regenerates the Chess960 perft table the tests keep, from Stockfish's counts
# with UCI_Chess960 on: every one of the 960 start positions to depth 4, and
# positions built around castling (through and into attacks, king and rook
# side by side or on each other's new squares, inner rooks holding the
# rights, en passant, checks) to depth 5 or 6.
#
#   tools/chess960_perft.sh [OUTPUT]    (default: tests/chess960_perft_table.h)
#
# Environment: STOCKFISH, the Stockfish binary (default: stockfish on the PATH
# or /usr/games/stockfish). The tests read the table only; they never need
# Stockfish.
#
# The start positions follow the standard numbering (0..959, 518 is the
# normal array): the light-squared bishop, the dark-squared one, the queen
# and the knights take their squares from the number's digits in bases 4, 4,
# 6 and 10, and rook, king, rook fill the three squares left.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/tests/chess960_perft_table.h}"
stockfish="${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}"
if [ ! -x "$stockfish" ]; then
  echo "stockfish not found: $stockfish (tools/setup.sh installs it)" >&2
  exit 2
fi

start_depth=4

# name | FEN | depth
positions=(
  "KingStaysOnG1|1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1|5"
  "KingStaysOnC1|1rk4r/pppppppp/8/8/8/8/PPPPPPPP/1RK4R b HBhb - 0 1|5"
  "KingAndRookSwap|2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2R2KR1 w GCgc - 0 1|5"
  "KingAndRookAdjacentOnBothSides|1rkr4/p1p1p1p1/8/8/8/8/P1P1P1P1/1RKR4 w DBdb - 0 1|5"
  "KingLandsOnRookSquare|1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1|5"
  "KingOnBFileCastlesBothWays|rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1|5"
  "InnerRooksHoldTheRights|rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w GBgb - 0 1|5"
  "OuterRooksBehindInnerOnes|rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w KQkq - 0 1|5"
  "InnerRookOneSideOuterOther|r2k2rr/8/8/8/8/8/8/R2K2RR w GAga - 0 1|5"
  "RookShieldsKingFromQueen|1r1k3r/8/8/8/8/8/8/qRK4R w HBhb - 0 1|5"
  "RookShieldsKingFromRook|r1rk3r/8/8/8/8/8/8/r1RK3R w HChc - 0 1|5"
  "KingPathAttackedByBishop|1k5r/8/b7/8/8/1B6/8/1K5R w Hh - 0 1|6"
  "KingTargetAttackedByPawn|4k3/8/8/8/8/8/7p/R2K1R2 w FA - 0 1|6"
  "RookCrossesAttackedSquare|1r3rk1/8/8/8/8/8/8/R5KR w HA - 0 1|6"
  "AttackedRookMayCastle|6k1/6b1/8/8/8/8/8/R2K3R w HA - 0 1|6"
  "CastlingGivesCheck|r4k1r/8/8/8/8/8/8/R3K2R w KQ - 0 1|6"
  "NoCastlingOutOfCheck|r1k4r/8/8/8/8/3n4/8/R1K4R w HAha - 0 1|6"
  "EnPassantBesideCastling|rk2r3/ppp2ppp/8/3pP3/8/8/PPP2PPP/RK2R3 w EAea d6 0 1|5"
  "PromotionTakesACastlingRook|1r2k2r/P7/8/8/8/8/7p/1R2K2R w HBhb - 0 1|5"
  "CastlingPathsAttacked|r3k1r1/8/8/B7/8/8/8/4K1R1 b Gga - 0 1|6"
  "KingsOnTheSameFile|1r2k2r/8/8/8/8/8/8/1R2K2R b HBhb - 0 1|5"
  "NormalArrayKiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5"
  "Middlegame1|bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9|5"
  "Middlegame2|2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9|5"
  "Middlegame3|b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9|5"
  "Middlegame4|qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9|5"
)

# The back rank of start position n, pieces in upper case from a to h.
back_rank() {
  local n=$1 rank=(_ _ _ _ _ _ _ _) i
  rank[$((2 * (n % 4) + 1))]=B; n=$((n / 4))
  rank[$((2 * (n % 4)))]=B; n=$((n / 4))
  place_on_free "$((n % 6))" Q; n=$((n / 6))
  local knights=(0:1 0:2 0:3 0:4 1:2 1:3 1:4 2:3 2:4 3:4)
  local pair="${knights[$n]}"
  # The second knight first: placing the first one shifts the free squares.
  place_on_free "${pair#*:}" N
  place_on_free "${pair%:*}" N
  place_on_free 0 R
  place_on_free 0 K
  place_on_free 0 R
  for i in 0 1 2 3 4 5 6 7; do printf '%s' "${rank[$i]}"; done
}

# Puts piece $2 on the free square number $1 (from 0, a to h) of `rank`.
place_on_free() {
  local k=$1 i
  for i in 0 1 2 3 4 5 6 7; do
    if [ "${rank[$i]}" = _ ]; then
      if [ "$k" -eq 0 ]; then
        rank[$i]=$2
        return
      fi
      k=$((k - 1))
    fi
  done
}

start_fen() {
  local white
  white="$(back_rank "$1")"
  echo "$(echo "$white" | tr 'A-Z' 'a-z')/pppppppp/8/8/8/8/PPPPPPPP/$white w KQkq - 0 1"
}

# Counts every "FEN|depth" line of standard input with one Stockfish run;
# prints one count per line.
stockfish_counts() {
  {
    echo uci
    echo "setoption name UCI_Chess960 value true"
    while IFS='|' read -r fen depth; do
      echo "position fen $fen"
      echo "go perft $depth"
    done
    echo quit
  } | "$stockfish" | sed -n 's/^Nodes searched: //p'
}

if [ "$(back_rank 518)" != RNBQKBNR ] || [ "$(back_rank 0)" != BBQNNRKR ] || [ "$(back_rank 959)" != RKRNNQBB ]; then
  echo "the start position numbering is broken" >&2
  exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for n in $(seq 0 959); do echo "$(start_fen "$n")|$start_depth"; done > "$tmp/starts"
for entry in "${positions[@]}"; do echo "${entry#*|}"; done > "$tmp/castlings"
stockfish_counts < "$tmp/starts" > "$tmp/start_counts"
stockfish_counts < "$tmp/castlings" > "$tmp/castling_counts"
if [ "$(wc -l < "$tmp/start_counts")" -ne 960 ] || [ "$(wc -l < "$tmp/castling_counts")" -ne "${#positions[@]}" ]; then
  echo "stockfish did not count every position" >&2
  exit 1
fi

{
  echo "// Chess960 perft counts, written by tools/chess960_perft.sh from"
  echo "// $("$stockfish" quit 2>/dev/null | head -n 1 | cut -d' ' -f1-2) with UCI_Chess960 on. Regenerate with that script"
  echo "// rather than editing by hand."
  echo "#pragma once"
  echo "#include <cstdint>"
  echo
  echo "namespace chess960_perft {"
  echo
  echo "struct Count {"
  echo "  const char* szName;"
  echo "  const char* szFen;"
  echo "  int nDepth;"
  echo "  uint64_t nNodes;"
  echo "};"
  echo
  echo "// The start positions by their standard number, at depth $start_depth."
  echo "inline constexpr const char* kStartPositions[960] = {"
  sed 's/|.*//; s/.*/    "&",/' "$tmp/starts"
  echo "};"
  echo "inline constexpr int kStartDepth = $start_depth;"
  echo "inline constexpr uint64_t kStartCounts[960] = {"
  paste -d' ' - - - - - - - - < "$tmp/start_counts" | sed 's/ /, /g; s/.*/    &,/'
  echo "};"
  echo
  echo "// Positions built around castling."
  echo "inline constexpr Count kCastlingPositions[] = {"
  i=0
  while read -r count; do
    IFS='|' read -r name fen depth <<< "${positions[$i]}"
    echo "    {\"$name\", \"$fen\", $depth, ${count}ull},"
    i=$((i + 1))
  done < "$tmp/castling_counts"
  echo "};"
  echo
  echo "}  // namespace chess960_perft"
} > "$out"
echo "wrote $out"
