#!/usr/bin/env bash
# Plays an engine against another xboard engine through a real xboard running
# without a window, saves the games as PGN and checks that every game ended
# by the rules (mate, draw, resignation or adjudication): never by an illegal
# move, a time forfeit, a stalled connection or a crashed engine of ours.
#
#   match.sh --engine CMD --dir WORKDIR [--games 2] [--tc 0:10] [--inc 0]
#            [--ponder] [--opponent "/usr/games/fairymax"] [--uci]
#            [--name Tharlen] [--pgn FILE] [--keep DIR] [--stall SECONDS]
#            [--variant fischerandom] [--opponent-depth N] [--cores N]
#            [--engine-options "NAME=VALUE,..."] [--engine-name TEXT]
#            [--opponent-options "NAME=VALUE,..."] [--opponent-name TEXT]
#            [--opponent-dir DIR] [--book FILE] [--book-depth N]
#            [--positions FILE] [--engine-cores N]
#   match.sh --check FILE [--name Tharlen]
#                              only checks how the games of a PGN file ended
#
#   --engine CMD     our engine; may carry a prefix, e.g. "qemu-i386 /path/tharlen"
#   --dir WORKDIR    the folder our engine runs in (its Tharlen.ini, book, ...)
#   --games N        games to play, colours alternating (game 1: ours is Black)
#   --tc M[:SS]      base time per side; --inc SECONDS the increment per move
#                    (fractions such as 0.1 are fine); the clock is Fischer's
#   --ponder         both engines ponder
#   --opponent CMD   any xboard engine with its arguments, e.g. "phalanx",
#                    "gnuchess --xboard", "hoichess --xboard", "fairymax";
#                    it runs in a private empty folder
#   --uci            our engine speaks UCI: xboard runs it through polyglot
#   --name TEXT      how our engine is named in the PGN (found without regard
#                    to case); losses on time, illegal moves or stalls by the
#                    other side are the opponent's, not ours. When both
#                    sides' names hold TEXT, ours is the one that equals it
#   --pgn FILE       keep the games there (default: a temporary file)
#   --keep DIR       keep xboard's output and debug log there as well
#   --stall SECONDS  a game still running after SECONDS has stalled (default:
#                    both clocks over 200 moves plus start-up allowances)
#   --variant NAME   the games' variant, as xboard names it (default normal);
#                    fischerandom (Chess960) starts each game from a random
#                    array
#   --opponent-depth N
#                    the opponent searches N plies a move ("sd N" after each
#                    "new"), e.g. Stockfish through polyglot, which plays
#                    Chess960 too: --opponent "polyglot -noini -ec stockfish"
#   --cores N        xboard grants each engine that searches on several
#                    threads N of them ("cores N")
#   --engine-options "NAME=VALUE,NAME=VALUE"
#                    engine options xboard sets in our engine ("option
#                    NAME=VALUE", e.g. "UCI_LimitStrength=1,UCI_Elo=1400";
#                    a check takes 1 or 0); with --uci they go through
#                    polyglot, which offers xboard every option of the UCI
#                    engine but Hash and Threads. Each must reach the engine:
#                    xboard sends only options the engine announced, so one
#                    it did not send fails the match before any game counts
#   --engine-name TEXT
#                    our engine's name in the PGN (and, without --name, how
#                    it is found there), e.g. "Tharlen 1400"
#   --opponent-options "NAME=VALUE,..."
#                    the same for the opponent, e.g. a second instance of our
#                    engine at another level
#   --opponent-name TEXT
#                    the opponent's name in the PGN, e.g. "Tharlen 1600"
#   --opponent-dir DIR
#                    the folder the opponent runs in (our engine as the
#                    opponent wants its Tharlen.ini and books); by default a
#                    private empty one
#   --book FILE      xboard plays the first moves of both sides from this
#                    Polyglot book, at random by the book's weights, so that
#                    engines without a book of their own (Sjeng, Fairy-Max)
#                    do not play the same game over and over;
#                    --book-depth N: that many moves a side (default 8)
#   --positions FILE the games start from the positions of this file, one FEN
#                    a line, in turn: each position twice, once with either
#                    engine White (the file starts again after its last)
#   --engine-cores N our engine alone searches on N threads: xboard sends
#                    "cores" (the --cores value) to both engines at every
#                    game's start, and ours gets "cores N" right after it
#
# xboard runs with a private, empty home folder and settings file, never
# saves settings and never waits on an exit message, so no xboard settings of
# the user can change a match and none are ever written. The script stops
# xboard itself as soon as the last game is saved; a game that takes longer
# than its clocks allow (plus a start-up allowance) ends the match as failed,
# with the tail of xboard's output and debug log.
set -euo pipefail

engine="" dir="" check="" games=2 tc="0:10" inc=0 ponder="-xponder"
opponent="/usr/games/fairymax" pgn="" uci=0 name="Tharlen" keep="" stall="" variant="normal" opponent_depth=""
cores=1 engine_cores="" positions="" book="" book_depth=8 engine_options="" engine_name="" opponent_options="" opponent_name_set="" opponent_dir="" name_given=0
while [ $# -gt 0 ]; do
  case "$1" in
    --engine|--dir|--games|--tc|--inc|--opponent|--pgn|--check|--name|--keep|--stall|--variant|--opponent-depth|\
    --cores|--engine-options|--engine-name|--opponent-options|--opponent-name|--opponent-dir|--book|--book-depth|\
    --positions|--engine-cores)
      [ $# -ge 2 ] || { echo "option $1 needs a value" >&2; exit 2; } ;;&
    --engine) engine="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --tc) tc="$2"; shift 2 ;;
    --inc) inc="$2"; shift 2 ;;
    --ponder) ponder="-ponder"; shift ;;
    --opponent) opponent="$2"; shift 2 ;;
    --uci) uci=1; shift ;;
    --name) name="$2"; name_given=1; shift 2 ;;
    --pgn) pgn="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --stall) stall="$2"; shift 2 ;;
    --variant) variant="$2"; shift 2 ;;
    --opponent-depth) opponent_depth="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --engine-options) engine_options="$2"; shift 2 ;;
    --engine-name) engine_name="$2"; shift 2 ;;
    --opponent-options) opponent_options="$2"; shift 2 ;;
    --opponent-name) opponent_name_set="$2"; shift 2 ;;
    --opponent-dir) opponent_dir="$2"; shift 2 ;;
    --book) book="$2"; shift 2 ;;
    --book-depth) book_depth="$2"; shift 2 ;;
    --positions) positions="$2"; shift 2 ;;
    --engine-cores) engine_cores="$2"; shift 2 ;;
    --check) check="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$check" ] && { [ -z "$engine" ] || [ -z "$dir" ]; }; then
  echo "usage: match.sh --engine CMD --dir WORKDIR [options] | --check FILE" >&2
  exit 2
fi
[[ "$games" =~ ^[1-9][0-9]*$ ]] || { echo "--games needs a positive whole number, not '$games'" >&2; exit 2; }
[[ "$tc" =~ ^([0-9]+)(:([0-5]?[0-9]))?$ ]] || { echo "--tc needs minutes or minutes:seconds, not '$tc'" >&2; exit 2; }
base=$((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[3]:-0}))
[ "$base" -gt 0 ] || { echo "--tc needs some time" >&2; exit 2; }
[[ "$inc" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "--inc needs seconds such as 2 or 0.1, not '$inc'" >&2; exit 2; }
[ -n "$name" ] || { echo "--name needs a name" >&2; exit 2; }
[[ "$cores" =~ ^[1-9][0-9]*$ ]] || { echo "--cores needs a positive whole number, not '$cores'" >&2; exit 2; }
[[ -z "$engine_cores" || "$engine_cores" =~ ^[1-9][0-9]*$ ]] || { echo "--engine-cores needs a positive whole number, not '$engine_cores'" >&2; exit 2; }
[[ -z "$stall" || "$stall" =~ ^[1-9][0-9]*$ ]] || { echo "--stall needs a positive whole number of seconds, not '$stall'" >&2; exit 2; }
[[ "$variant" =~ ^[a-z0-9]+$ ]] || { echo "--variant needs a variant name such as fischerandom, not '$variant'" >&2; exit 2; }
[[ -z "$opponent_depth" || "$opponent_depth" =~ ^[1-9][0-9]*$ ]] || { echo "--opponent-depth needs a positive whole number, not '$opponent_depth'" >&2; exit 2; }
[[ "$book_depth" =~ ^[1-9][0-9]*$ ]] || { echo "--book-depth needs a positive whole number, not '$book_depth'" >&2; exit 2; }
# Option lists as xboard reads them: NAME=VALUE pairs split at commas, here
# without blanks around the commas and signs, as xboard logs what it sends.
engine_options="$(sed -E 's/ *([,=]) */\1/g; s/^ +//; s/ +$//' <<< "$engine_options")"
opponent_options="$(sed -E 's/ *([,=]) */\1/g; s/^ +//; s/ +$//' <<< "$opponent_options")"
option_list='^[^,=]*[^,= ][^,=]*=[^,]*(,[^,=]*[^,= ][^,=]*=[^,]*)*$'
for list in "$engine_options" "$opponent_options"; do
  [[ -z "$list" || "$list" =~ $option_list ]] || { echo "options need the form NAME=VALUE,NAME=VALUE, not '$list'" >&2; exit 2; }
done
for tag in "$engine_name" "$opponent_name_set"; do
  [[ "$tag" != *'"'* && "$tag" != *'\'* ]] || { echo "a PGN name holds no quotes or backslashes: '$tag'" >&2; exit 2; }
done
# Our engine named in the PGN is found there by that name.
[ -z "$engine_name" ] || [ "$name_given" -eq 1 ] || name="$engine_name"

# xboard starts each engine in its own folder: the program of a command is
# made absolute first, a bare name looked up on the PATH (Debian's engines
# live in /usr/games, which a non-login PATH often lacks).
PATH="$PATH:/usr/games"
absolute_command() {
  local first="${1%% *}" rest=""
  [[ "$1" == *" "* ]] && rest=" ${1#* }"
  if [[ "$first" == */* && "$first" != /* ]]; then
    first="$PWD/$first"
  elif [[ "$first" != */* ]]; then
    first="$(command -v "$first")" || { echo "no such program: ${1%% *}" >&2; return 1; }
  fi
  printf '%s%s' "$first" "$rest"
}
if [ -z "$check" ]; then
  [ -d "$dir" ] || { echo "no such folder: $dir" >&2; exit 2; }
  dir="$(cd "$dir" && pwd)"
  # Debian's Fairy-Max plays through a filter (see fairymax.sh), on either
  # side (the strength ladder has peers play each other).
  through_filter() {
    local command
    command="$(absolute_command "$1")" || return 1
    [[ "${command%% *}" == */fairymax ]] && command="$(dirname "${BASH_SOURCE[0]}")/fairymax.sh${command#"${command%% *}"}"
    absolute_command "$command"
  }
  engine="$(through_filter "$engine")" || exit 2
  opponent="$(through_filter "$opponent")" || exit 2
  if [ -n "$book" ]; then
    [ -r "$book" ] || { echo "cannot read the book $book" >&2; exit 2; }
    book="$(cd "$(dirname "$book")" && pwd)/$(basename "$book")"
  fi
  if [ -n "$positions" ]; then
    [ -r "$positions" ] || { echo "cannot read the positions $positions" >&2; exit 2; }
    positions="$(cd "$(dirname "$positions")" && pwd)/$(basename "$positions")"
  fi
  if [ -n "$opponent_dir" ]; then
    [ -d "$opponent_dir" ] || { echo "no such folder: $opponent_dir" >&2; exit 2; }
    opponent_dir="$(cd "$opponent_dir" && pwd)"
  fi
fi

work="$(mktemp -d)"
xboard_pid=""
# Ends xboard with everything it started (its X server and the engines):
# they all share the session xboard was started in.
stop_xboard() {
  [ -n "$xboard_pid" ] || return 0
  kill -TERM -- "-$xboard_pid" 2>/dev/null || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 -- "-$xboard_pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -KILL -- "-$xboard_pid" 2>/dev/null || true
  wait "$xboard_pid" 2>/dev/null || true
  xboard_pid=""
}
finish() {
  stop_xboard
  if [ -n "$keep" ] && [ -z "$check" ]; then
    mkdir -p "$keep" && cp -f "$work"/xboard.out "$work"/xboard.debug "$keep"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Games whose movetext has reached its result: a [Result] tag followed by a
# line that ends in the game's termination marker.
finished_games() {
  awk '/^\[Result / { open = 1; next }
       /^\[/ { next }
       open && /(^|[ \t}])(1-0|0-1|1\/2-1\/2|\*)[ \t\r]*$/ { done++; open = 0 }
       END { print done + 0 }' "$pgn" 2>/dev/null || echo 0
}

show_tail() {
  echo "--- xboard's output (last lines):"
  grep -v '^$' "$work/xboard.out" 2>/dev/null | tail -15 || true
  if [ -s "$work/xboard.debug" ]; then
    echo "--- xboard's debug log (last lines):"
    tail -25 "$work/xboard.debug"
  fi
}

# The pairs of an engine's option list that xboard never sent to it (the
# debug log names the engine "first " or "second"): xboard sends only
# options the engine announced with a value of their type, and drops the
# rest without a word, so a match would quietly play at the defaults.
options_unsent() {
  local who="$1" item items=()
  IFS=',' read -ra items <<< "$2"
  for item in "${items[@]}"; do
    awk -v want=">$who: option $item" \
      '{ n = length($0) - length(want) + 1; if (n > 0 && substr($0, n) == want) { found = 1; exit } }
       END { exit !found }' "$work/xboard.debug" 2>/dev/null || printf ' "%s"' "$item"
  done
}

# Once an engine has finished its features, each of its options must have
# been sent; checked again at the end for an engine that never said done=1.
verified_first="" verified_second=""
verify_options() {
  local missing
  if [ -z "$verified_first" ] && { [ "$1" = end ] || grep -q '<first : feature done=1' "$work/xboard.debug" 2>/dev/null; }; then
    verified_first=1
    missing="$(options_unsent "first " "$opponent_options")"
    [ -z "$missing" ] || { failure="xboard did not set the opponent's options$missing (does it offer them?)"; return 1; }
  fi
  if [ -z "$verified_second" ] && { [ "$1" = end ] || grep -q '<second: feature done=1' "$work/xboard.debug" 2>/dev/null; }; then
    verified_second=1
    missing="$(options_unsent second "$engine_options")"
    [ -z "$missing" ] || { failure="xboard did not set our engine's options$missing (does it offer them?)"; return 1; }
  fi
  return 0
}

failure=""
if [ -n "$check" ]; then
  pgn="$check"
  [ -r "$pgn" ] || { echo "cannot read $pgn" >&2; exit 2; }
  games=$(grep -c '^\[Result ' "$pgn" || true)
  touch "$work/xboard.out"
else
  [ -n "$pgn" ] || pgn="$work/games.pgn"
  : > "$pgn"
  pgn="$(cd "$(dirname "$pgn")" && pwd)/$(basename "$pgn")"
  home="$work/home"
  mkdir -p "$home" "$work/opponent"
  [ -n "$opponent_dir" ] || opponent_dir="$work/opponent"

  # How long one game may take: both clocks over a generous number of moves
  # (xboard adjudicates a draw after 200), a little per move for the pipes,
  # and the start-up of both engines (an emulated or sanitized engine starts
  # slowly). A game that has not ended by then has stalled.
  moves=200
  game_limit=$(awk -v base="$base" -v inc="$inc" -v moves="$moves" \
    'BEGIN { printf "%d", 30 + 2 * (base + moves * inc) + 2 * moves * 0.05 + 0.999 }')
  [ -z "$stall" ] || game_limit="$stall"

  # A depth for the opponent alone: its init string, sent at the start of
  # every game, ends with sd (new, which comes first, clears it).
  opponent_args=()
  [ -z "$opponent_depth" ] || opponent_args=(-firstInitString "new\nrandom\nsd $opponent_depth\n")
  [ -z "$opponent_options" ] || opponent_args+=(-firstOptions "$opponent_options")
  [ -z "$opponent_name_set" ] || opponent_args+=(-fn "$opponent_name_set")
  engine_args=()
  book_args=()
  [ -z "$book" ] || book_args=(-usePolyglotBook true -polyglotBook "$book" -bookDepth "$book_depth"
                               -firstHasOwnBookUCI false -secondHasOwnBookUCI false)
  [ -z "$engine_options" ] || engine_args+=(-secondOptions "$engine_options")
  [ -z "$engine_name" ] || engine_args+=(-sn "$engine_name")
  # xboard sends "cores" before the init string, which then overrides it.
  [ -z "$engine_cores" ] || engine_args+=(-secondInitString "new\nrandom\ncores $engine_cores\n")
  # -2: the index moves on every second game, and colours alternate.
  [ -z "$positions" ] || book_args+=(-loadGameFile "$positions" -loadGameIndex -2
                                     -rewindIndex "$(grep -c '^\[Event ' "$positions")")
  uci_args=()
  if [ "$uci" -eq 1 ]; then
    polyglot="$(command -v polyglot || echo /usr/games/polyglot)"
    # xboard's own adapter line lives in its master settings and finds
    # polyglot only on the PATH; this one names it.
    uci_args=(-sUCI -adapterCommand "$polyglot -noini -ec \"%fcp\" -ed \"%fd\"")
  fi

  # The opponent is xboard's first engine and ours the second. xboard starts
  # a match game as soon as either engine says "feature done=1": as its
  # second engine, a slow starter (gnuchess, hoichess) would still be busy
  # when the game begins, forfeit game 1 on time and then die. The first
  # engine is fully set up before the match starts, and ours announces
  # "feature done=0" the moment it runs, so xboard waits for it.
  # setsid makes xboard's session: everything it starts can be stopped together.
  ( cd "$work" && exec env -u XDG_CONFIG_HOME HOME="$home" setsid xvfb-run -a /usr/games/xboard -noGUI \
      -settingsFile "$home/xboardrc" -saveSettingsOnExit false -popupExitMessage false \
      -popupMoveErrors false -soundProgram "" \
      -fcp "$opponent" -fd "$opponent_dir" "${opponent_args[@]}" -scp "$engine" -sd "$dir" "${engine_args[@]}" \
      "${uci_args[@]}" "${book_args[@]}" \
      -variant "$variant" -matchGames "$games" -tc "$tc" -inc "$inc" $ponder -smpCores "$cores" \
      -saveGameFile "$pgn" -autoCallFlag true -testClaims true \
      -adjudicateDrawMoves 200 -debugMode true -nameOfDebugFile "$work/xboard.debug" ) \
    > "$work/xboard.out" 2>&1 < /dev/null &
  xboard_pid=$!
  of_variant=""
  [ "$variant" = normal ] || of_variant=" of $variant"
  echo "match: $games games$of_variant, clock ${tc}+${inc}, stall limit ${game_limit} s a game"

  done_games=0
  game_start=$SECONDS
  while :; do
    now=$(finished_games)
    if [ "$now" -gt "$done_games" ]; then
      done_games=$now
      game_start=$SECONDS
    fi
    verify_options running || break
    [ "$done_games" -ge "$games" ] && break
    if grep -q 'Failed to start' "$work/xboard.out"; then
      failure="xboard could not start an engine"
      break
    fi
    if ! kill -0 "$xboard_pid" 2>/dev/null; then
      failure="xboard ended after $done_games of $games games"
      break
    fi
    if [ $((SECONDS - game_start)) -ge "$game_limit" ]; then
      failure="xboard did not finish game $((done_games + 1)) within $game_limit s"
      break
    fi
    sleep 0.5
  done

  [ -n "$failure" ] || verify_options end || true
  if [ -z "$failure" ]; then
    # The last game is saved: xboard normally closes by itself at once;
    # whatever is still running a moment later is stopped.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$xboard_pid" 2>/dev/null || break
      sleep 0.2
    done
  fi
  stop_xboard
fi

# Every game's result comment tells how it ended. A time forfeit, an illegal
# move or a dead connection counts against our engine only when it was ours:
# xboard names the side ("Black wins on time" means White's flag fell).
lname="${name,,}" our_name="$name"
played=0 bad=0 wins=0 losses=0 draws=0 opponent_name=""
while IFS='|' read -r white black result reason; do
  played=$((played + 1))
  ours="" culprit=""
  # Both names may hold ours ("Tharlen 1400" against "Tharlen 1600"): then
  # ours is the one that is exactly it.
  if [[ "${white,,}" == *"$lname"* && "${black,,}" == *"$lname"* ]]; then
    if [ "${white,,}" = "$lname" ] && [ "${black,,}" != "$lname" ]; then ours=white
    elif [ "${black,,}" = "$lname" ] && [ "${white,,}" != "$lname" ]; then ours=black
    else
      echo "bad ending: game $played ($white - $black) $result $reason (both sides are named like '$name'; see --engine-name, --opponent-name)"
      bad=$((bad + 1))
      continue
    fi
  elif [[ "${white,,}" == *"$lname"* ]]; then ours=white
  elif [[ "${black,,}" == *"$lname"* ]]; then ours=black
  fi
  if [ "$ours" = white ]; then our_name="$white"; opponent_name="$black"
  elif [ "$ours" = black ]; then our_name="$black"; opponent_name="$white"
  fi
  case "$result" in
    1-0) [ "$ours" = white ] && wins=$((wins + 1)); [ "$ours" = black ] && losses=$((losses + 1)) ;;
    0-1) [ "$ours" = black ] && wins=$((wins + 1)); [ "$ours" = white ] && losses=$((losses + 1)) ;;
    1/2-1/2) draws=$((draws + 1)) ;;
  esac
  case "$reason" in
    *"White wins on time"*|*"Black loses on time"*|*"Black's connection stalled"*|*"by Black"*) culprit=black ;;
    *"Black wins on time"*|*"White loses on time"*|*"White's connection stalled"*|*"by White"*) culprit=white ;;
  esac
  line="game $played ($white - $black) $result $reason"
  if [ -z "$ours" ]; then
    echo "bad ending: $line (neither side is named like '$name'; see --name)"; bad=$((bad + 1))
    continue
  fi
  case "$reason" in
    *[Tt]ime*|*[Ii]llegal*|*[Cc]rash*|*xit*|*[Ss]tall*|*[Dd]isconnect*|*[Ff]orfeit*|*[Aa]bort*)
      if [ -n "$culprit" ] && [ "$culprit" != "$ours" ]; then
        echo "ending: $line (the opponent's)"
      else
        echo "bad ending: $line"; bad=$((bad + 1))
      fi ;;
    *) echo "ending: $line" ;;
  esac
done < <(awk '
  /^\[White "/ { sub(/^\[White "/, ""); sub(/"\][ \t\r]*$/, ""); white = $0 }
  /^\[Black "/ { sub(/^\[Black "/, ""); sub(/"\][ \t\r]*$/, ""); black = $0 }
  /^\[Result "/ { open = 1 }
  /^\[/ { next }
  open { text = text " " $0 }
  open && /(^|[ \t}])(1-0|0-1|1\/2-1\/2|\*)[ \t\r]*$/ {
    reason = text
    if (match(reason, /\{[^{}]*\}[ \t\r]*(1-0|0-1|1\/2-1\/2|\*)[ \t\r]*$/)) {
      reason = substr(reason, RSTART, RLENGTH)
      sub(/\}[ \t\r]*(1-0|0-1|1\/2-1\/2|\*)[ \t\r]*$/, "}", reason)
    } else reason = "{no reason given}"
    result = text
    sub(/[ \t\r]*$/, "", result)
    sub(/.*[ \t}]/, "", result)
    print white "|" black "|" result "|" reason
    text = ""; open = 0
  }' "$pgn")

# xboard's own score line counts for its first engine, the opponent: this
# one counts for ours, wins-losses-draws.
[ "$played" -eq 0 ] || echo "Match $our_name vs. ${opponent_name:-?}: final score $wins-$losses-$draws"

if [ -n "$failure" ]; then
  echo "match failed: $failure"
  show_tail
  exit 1
fi
if [ "$played" -ne "$games" ]; then
  echo "expected $games games, the PGN holds $played"
  show_tail
  exit 1
fi
if grep -q '^\[Result "\*"\]' "$pgn"; then
  echo "a game did not finish"; exit 1
fi
[ "$bad" -eq 0 ] || exit 1
echo "match ok: $played games"
