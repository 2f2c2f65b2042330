#!/usr/bin/env bash
# The match script's verdict on finished games (its --check mode): which
# endings pass, and which count against our engine. Each case is a small PGN
# as xboard writes it, the options, the exit status and a line the verdict
# must print.
set -uo pipefail
match="$(dirname "${BASH_SOURCE[0]}")/../tools/match.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A game: white, black, result, the closing comment.
game() {
  printf '[Event "Computer Chess Game"]\n[Site "here"]\n[Date "2024.01.01"]\n[Round "1"]\n'
  printf '[White "%s"]\n[Black "%s"]\n[Result "%s"]\n[TimeControl "10"]\n\n' "$1" "$2" "$3"
  printf '1. e4 {+0.20/5 0.3} e5 {+0.00/4 0.1} 2. Nf3 {+0.30/6} Nc6\n{%s} %s\n\n' "$4" "$3"
}
ours="Tharlen 0.84-64 QZ"
them="Fairy-Max 5.0b"

failed=0
# name | games (white;black;result;comment, ...) | options | status | printed
while IFS='|' read -r name games options status printed; do
  [ -n "$name" ] || continue
  : > "$work/$name.pgn"
  IFS=',' read -ra list <<< "$games"
  for g in "${list[@]}"; do
    IFS=';' read -r w b r c <<< "$g"
    game "${w//OURS/$ours}" "${b//OURS/$ours}" "$r" "$c" | sed "s/THEM/$them/g" >> "$work/$name.pgn"
  done
  # shellcheck disable=SC2086
  out="$(bash "$match" --check "$work/$name.pgn" $options 2>&1)"
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$printed" <<< "$out"; then
    echo "FAIL $name: status $got (expected $status), expected to see: $printed"
    echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
  else
    echo "ok   $name"
  fi
done <<'CASES'
MatesAndAdjudicationsPass|OURS;THEM;1-0;Xboard adjudication: Checkmate,THEM;OURS;1/2-1/2;Xboard adjudication: long game||0|Match Tharlen 0.84-64 QZ vs. Fairy-Max 5.0b: final score 1-0-1
OpponentLosingOnTimePasses|OURS;THEM;1-0;White wins on time||0|(the opponent's)
OurLossOnTimeFails|THEM;OURS;1-0;White wins on time||1|bad ending: game 1
OurStalledConnectionFails|OURS;THEM;0-1;White's connection stalled||1|bad ending: game 1
OpponentStalledConnectionPasses|THEM;OURS;0-1;White's connection stalled||0|match ok: 1 games
InvalidMoveWithoutASideFails|THEM;OURS;1-0;Xboard: Forfeit due to invalid move: e7e5 (e7e5 via e7, e5) res=1||1|bad ending
UnfinishedGameFails|OURS;THEM;*;xboard exit||1|a game did not finish
SecondGameCountsToo|OURS;THEM;1-0;Xboard adjudication: Checkmate,THEM;OURS;1-0;Black loses on time||1|bad ending: game 2
NameMatchedWithoutCase|OURS;THEM;1-0;White wins on time|--name tharlen|0|(the opponent's)
UnknownNameFails|OURS;THEM;1-0;Xboard adjudication: Checkmate|--name Stockfish|1|neither side is named like 'Stockfish'
OtherEngineByName|Stockfish 15.1;THEM;0-1;White loses on time|--name Stockfish|1|bad ending: game 1
SameEngineOnBothSidesFails|OURS;OURS;1-0;Xboard adjudication: Checkmate||1|both sides are named like 'Tharlen'
ExactNameIsOursOpponentFlags|Tharlen-full;Tharlen;0-1;White loses on time|--name tharlen|0|(the opponent's)
ExactNameIsOursOwnFlagFails|Tharlen-full;Tharlen;1-0;Black loses on time|--name Tharlen|1|bad ending: game 1
CASES

[ "$failed" -eq 0 ] || { echo "$failed case(s) failed"; exit 1; }
echo "all cases passed"
