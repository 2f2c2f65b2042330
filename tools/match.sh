#!/usr/bin/env bash
# Plays Tharlen against another xboard engine through a real xboard running
# without a window, saves the games as PGN and checks that every game ended
# by the rules (mate, draw, resignation or adjudication): never by an illegal
# move, a time forfeit or a crashed engine.
#
#   match.sh --engine "/path/to/tharlen" --dir WORKDIR [--games 2] [--tc 0:10]
#            [--inc 0] [--ponder] [--opponent /usr/games/fairymax] [--pgn FILE]
#   match.sh --check FILE      only checks how the games of a PGN file ended
#
# The engine command may carry a prefix, e.g. "qemu-i386 /path/to/tharlen".
set -euo pipefail

engine="" dir="" check="" games=2 tc="0:10" inc=0 ponder="-xponder" opponent="/usr/games/fairymax" pgn=""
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
    --check) check="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$check" ] && { [ -z "$engine" ] || [ -z "$dir" ]; }; then
  echo "usage: match.sh --engine CMD --dir WORKDIR [options] | --check FILE" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -n "$check" ]; then
  pgn="$check"
  games=$(grep -c '^\[Result ' "$pgn" || true)
  touch "$work/xboard.out"
else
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
fi

# Every game's result comment tells how it ended. A time forfeit, an illegal
# move or a dead connection counts against Tharlen only when it was Tharlen's:
# xboard names the side ("Black wins on time" means White's flag fell).
played=$(grep -c '^\[Result ' "$pgn" || true)
bad=0
while IFS='|' read -r white black reason; do
  culprit=""
  case "$reason" in
    *"White wins on time"*|*"Black loses on time"*|*"Black's connection stalled"*|*"by Black"*) culprit="$black" ;;
    *"Black wins on time"*|*"White loses on time"*|*"White's connection stalled"*|*"by White"*) culprit="$white" ;;
  esac
  case "$reason" in
    *[Tt]ime*|*[Ii]llegal*|*[Cc]rash*|*xit*|*[Ss]tall*|*[Dd]isconnect*|*[Ff]orfeit*|*[Aa]bort*)
      if [ -n "$culprit" ] && [[ "$culprit" != *Tharlen* ]]; then
        echo "ending: $reason (the opponent's, $culprit)"
      else
        echo "bad ending: $reason ($white - $black)"; bad=$((bad + 1))
      fi ;;
    *) echo "ending: $reason" ;;
  esac
done < <(awk '
  /^\[White "/ { sub(/^\[White "/, ""); sub(/"\]$/, ""); white = $0 }
  /^\[Black "/ { sub(/^\[Black "/, ""); sub(/"\]$/, ""); black = $0 }
  /^\[/ { next }
  { text = text " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/ {
    reason = text
    if (match(reason, /\{[^{}]*\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/)) {
      reason = substr(reason, RSTART, RLENGTH)
      sub(/\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/, "}", reason)
    } else reason = "{no reason given}"
    print white "|" black "|" reason
    text = ""
  }' "$pgn")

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
