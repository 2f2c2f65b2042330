#!/usr/bin/env bash
# Plays Tharlen against another xboard engine through a real xboard running
# without a window, saves the games as PGN and checks that every game ended
# by the rules (mate, draw, resignation or adjudication): never by an illegal
# move, a time forfeit or a crashed engine.
#
#   match.sh --engine "/path/to/tharlen" --dir WORKDIR [--games 2] [--tc 0:10]
#            [--inc 0] [--ponder] [--opponent /usr/games/fairymax] [--pgn FILE]
#
# The engine command may carry a prefix, e.g. "qemu-i386 /path/to/tharlen".
set -euo pipefail

engine="" dir="" games=2 tc="0:10" inc=0 ponder="-xponder" opponent="/usr/games/fairymax" pgn=""
while [ $# -gt 0 ]; do
  case "$1" in
    --engine) engine="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --tc) tc="$2"; shift 2 ;;
    --inc) inc="$2"; shift 2 ;;
    --ponder) ponder="-ponder"; shift ;;
    --opponent) opponent="$2"; shift 2 ;;
    --pgn) pgn="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$engine" ] && [ -n "$dir" ] || { echo "usage: match.sh --engine CMD --dir WORKDIR [options]" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -n "$pgn" ] || pgn="$work/games.pgn"
: > "$pgn"

# xboard plays the match and leaves on its own once the last game is over.
( cd "$work" && timeout 3600 xvfb-run -a /usr/games/xboard -noGUI \
    -fcp "$engine" -fd "$dir" -scp "$opponent" -sd "$work" \
    -matchGames "$games" -tc "$tc" -inc "$inc" $ponder \
    -saveGameFile "$pgn" -autoCallFlag true -testClaims true \
    -adjudicateDrawMoves 200 -debugMode true -nameOfDebugFile "$work/xboard.debug" ) \
  > "$work/xboard.out" 2>&1 || true

grep -o 'final score.*' "$work/xboard.out" || true

# Every game's result comment tells how it ended.
played=$(grep -c '^\[Result ' "$pgn" || true)
bad=0
while IFS= read -r reason; do
  case "$reason" in
    *[Tt]ime*|*[Ii]llegal*|*[Cc]rash*|*xit*|*[Ss]tall*|*[Dd]isconnect*|*[Ff]orfeit*|*[Aa]bort*)
      echo "bad ending: $reason"; bad=$((bad + 1)) ;;
    *) echo "ending: $reason" ;;
  esac
done < <(tr '\n' ' ' < "$pgn" | grep -o '{[^{}]*} *\(1-0\|0-1\|1/2-1/2\|\*\)' | sed 's/ *\(1-0\|0-1\|1\/2-1\/2\|\*\)$//')

if [ "$played" -ne "$games" ]; then
  echo "expected $games games, the PGN holds $played"
  tail -20 "$work/xboard.out"
  exit 1
fi
if grep -q '^\[Result "\*"\]' "$pgn"; then
  echo "a game did not finish"; exit 1
fi
[ "$bad" -eq 0 ] || exit 1
echo "match ok: $played games"
