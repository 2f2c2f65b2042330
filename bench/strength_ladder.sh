#!/usr/bin/env bash
# Calibrates the engine's strength levels (UCI_LimitStrength + UCI_Elo): a
# ladder of matches through xboard (tools/match.sh) between neighbouring
# levels, between levels and Debian's rated peers or unrated connectors whose
# strength is near theirs, between the full-strength engine and every peer,
# and between neighbouring peers; then one maximum-likelihood Elo fit of all
# the games (tools/elo_fit.py), anchored on the mean of the peers'
# approximate ratings.
#
#   bench/strength_ladder.sh [--levels 1000,1200,...|none] [--games 40]
#       [--tc 0:10] [--inc 0.1] [--out build/ladder] [--work DIR] [--parallel N]
#       [--readme] [--engine build/64/tharlen] [--dir build/64/workdir]
#       [--book FILE|none] [--book-depth 8] [--window 350]
#       [--no-connectors] [--until-error ELO] [--max-extra 1000] [--plan]
#       [--fit-only]
#
#   --levels LIST    the UCI_Elo settings to measure; "none" plays only the
#                    full-strength engine against the peers
#   --games N        games a match (colours alternate); a match already in
#                    --out with fewer games is topped up with the rest
#   --tc, --inc      the clock of every game (default 10 s + 0.1 s)
#   --out DIR        the games: one PGN file per pairing, named by it
#                    ("tharlen-1400--sjeng-11-2.pgn"), to which each later
#                    batch of its games is added; and timings.tsv, the
#                    seconds each batch took
#   --work DIR       what a run writes besides the games: the match logs,
#                    the games of a match still being played, fit.txt and
#                    the README block (default: build/ladder-work/ and the
#                    last name of --out)
#   --parallel N     matches at a time (default 1), at most one more than
#                    the cores: the engines of a match take turns and do
#                    not ponder, and a level waits out part of its time,
#                    so a match keeps less than one core busy
#   --readme         writes the fit into README.md between the markers of
#                    its clock, "<!-- strength table at 5 s + 0.05 s -->" and
#                    "<!-- end of strength table at 5 s + 0.05 s -->"
#   --book FILE      both sides' first --book-depth moves come from this
#                    Polyglot book (default: GNU Chess's, from gnuchess-book),
#                    so that bookless peers do not repeat their games
#   --window ELO     a level plays each peer or connector whose rating is
#                    this near its own (by the figures below; default 350)
#   --no-connectors  leaves out the unrated connectors
#   --until-error ELO  after every match has its --games, goes on 10 games
#                    at a time in each of --parallel slots, each time with
#                    the match against another engine that narrows the
#                    levels' 95% intervals most (tools/ladder_next.py) and
#                    is not being played, until every level's interval is
#                    within ELO or --max-extra more games are played
#   --plan           prints the matches and how many games each still needs
#   --fit-only       plays nothing: fits the games already in --out
#
# The run takes hours, so it can be stopped and started again: a match whose
# PGN holds its games is not played again, the games of an interrupted batch
# are played anew.
# A match that fails (an illegal move, a loss on time or a stall of our
# engine, an option that never reached an engine) is left out of the fit and
# listed at the end, and the script then exits with status 1. When xboard
# ends early through no fault of ours (an opponent that died), the games
# before the one it died in are kept and the ladder goes on.
set -euo pipefail
shopt -s inherit_errexit

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
engine="$here/build/64/tharlen" dir="$here/build/64/workdir"
levels="1000,1200,1400,1600,1800,2000" games=40 tc="0:10" inc=0.1 out="$here/build/ladder"
work="" parallel=1 readme=0 book=/usr/share/games/gnuchess/book.bin book_depth=8 window=350
use_connectors=1 plan=0 fit_only=0 until_error="" max_extra=1000 chunk=10
while [ $# -gt 0 ]; do
  case "$1" in
    --levels|--games|--tc|--inc|--out|--work|--parallel|--engine|--dir|--book|--book-depth|--window|\
    --until-error|--max-extra)
      [ $# -ge 2 ] || { echo "option $1 needs a value" >&2; exit 2; } ;;&
    --levels) levels="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --tc) tc="$2"; shift 2 ;;
    --inc) inc="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --engine) engine="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --book) book="$2"; shift 2 ;;
    --book-depth) book_depth="$2"; shift 2 ;;
    --window) window="$2"; shift 2 ;;
    --until-error) until_error="$2"; shift 2 ;;
    --max-extra) max_extra="$2"; shift 2 ;;
    --readme) readme=1; shift ;;
    --no-connectors) use_connectors=0; shift ;;
    --plan) plan=1; shift ;;
    --fit-only) fit_only=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[[ "$levels" == none || "$levels" =~ ^[0-9]+(,[0-9]+)*$ ]] || { echo "--levels needs a list such as 1000,1200, or none" >&2; exit 2; }
[[ "$games" =~ ^[1-9][0-9]*$ ]] || { echo "--games needs a positive whole number, not '$games'" >&2; exit 2; }
cores="$(nproc)"
[[ "$parallel" =~ ^[1-9][0-9]*$ && "$parallel" -le $((cores + 1)) ]] ||
  { echo "--parallel is 1 to $((cores + 1)) (the machine has $cores cores)" >&2; exit 2; }
[[ "$window" =~ ^[1-9][0-9]*$ ]] || { echo "--window needs Elo points, not '$window'" >&2; exit 2; }
[[ "$book_depth" =~ ^[1-9][0-9]*$ ]] || { echo "--book-depth needs a positive whole number" >&2; exit 2; }
[[ -z "$until_error" || "$until_error" =~ ^[1-9][0-9]*$ ]] || { echo "--until-error needs Elo points, not '$until_error'" >&2; exit 2; }
[[ -z "$until_error" || "$levels" != none ]] || { echo "--until-error needs levels to measure" >&2; exit 2; }
[[ "$max_extra" =~ ^[0-9]+$ ]] || { echo "--max-extra needs a whole number of games" >&2; exit 2; }
[ "$book" = none ] || [ -r "$book" ] || { echo "cannot read the book $book (tools/setup.sh installs gnuchess-book)" >&2; exit 2; }
engine="$(realpath "$engine")"
dir="$(realpath "$dir")"
mkdir -p "$out"
out="$(realpath "$out")"
[ -n "$work" ] || work="$here/build/ladder-work/$(basename "$out")"
mkdir -p "$work/logs" "$work/empty"
work="$(realpath "$work")"

# The rated peers: name in the PGN | command | engine options | rating |
# where the rating comes from. Each figure is approximate (about ±100 Elo),
# so the fit is anchored on their mean rather than on any one of them.
# Phalanx learns from its games unless told not to (-l -).
peers=(
  "Fairy-Max 5.0b|fairymax||1940|micro-Max 4.8 on CCRL 40/40 (in orthodox chess Fairy-Max plays as micro-Max 4.8, its author says)"
  "Sjeng 11.2|sjeng||2250|CCRL 40/4, second-hand"
  "Phalanx XXV|phalanx -l -||2450|CCRL 40/4, second-hand"
  "GNU Chess 6.2|polyglot -noini -ec gnuchessu||2700|CCRL 40/4, second-hand"
)
# Unrated connectors: another engine held weak, whose ratings the fit finds
# from its games. Games between levels of one engine tend to stretch the
# gaps between them; a foreign engine near the lower levels ties them to
# the rest by other paths than that chain. The figure only decides whom a
# connector plays. Stockfish's own UCI_Elo starts at 1350, far above the
# lowest level, so Fairy-Max searching one ply (the sixth field: a depth sent
# with xboard's sd) stands in below it. (Phalanx's easy mode, -e, would reach
# lower, but at 10 s + 0.1 s it loses on time.)
connectors=(
  "Fairy-Max 5.0b at depth 1|fairymax||1100||1"
  "Stockfish 15.1 at 1350|polyglot -noini -ec stockfish|UCI_LimitStrength=1,UCI_Elo=1350|1350"
  "Stockfish 15.1 at 1700|polyglot -noini -ec stockfish|UCI_LimitStrength=1,UCI_Elo=1700|1700"
)
[ "$use_connectors" -eq 1 ] || connectors=()
full="Tharlen full|$engine||2300"
ours=()
if [ "$levels" != none ]; then
  IFS=',' read -ra settings <<< "$levels"
  mapfile -t settings < <(printf '%s\n' "${settings[@]}" | sort -n -u)
  for elo in "${settings[@]}"; do
    ours+=("Tharlen $elo|$engine|UCI_LimitStrength=1,UCI_Elo=$elo|$elo")
  done
fi

field() { cut -d'|' -f"$2" <<< "$1"; }
slug() { tr 'A-Z' 'a-z' <<< "$1" | sed -E 's/[^a-z0-9]+/-/g; s/^-|-$//g'; }
is_ours() { [ "$(field "$1" 2)" = "$engine" ]; }

# The matches, each "engine side@@opponent side" (our engine is always
# the engine side when it plays; a peer is the opponent, except against
# another peer).
schedule=()
declare -A planned=()
add_match() {
  local key
  # Only the opponent side can be held to a depth.
  if [ -n "$(field "$1" 6)" ]; then
    [ -z "$(field "$2" 6)" ] || { echo "two players held to a depth cannot meet: $(field "$1" 1), $(field "$2" 1)" >&2; exit 2; }
    set -- "$2" "$1"
  fi
  key="$(field "$1" 1)/$(field "$2" 1)"
  [ -z "${planned[$key]:-}" ] || return 0
  planned[$key]=1
  schedule+=("$1@@$2")
}
near() {
  local d=$(($(field "$1" 4) - $(field "$2" 4)))
  [ "${d#-}" -le "$window" ]
}
for peer in "${peers[@]}"; do add_match "$full" "$peer"; done
for ((i = 0; i + 1 < ${#ours[@]}; i++)); do add_match "${ours[i]}" "${ours[i + 1]}"; done
for level in "${ours[@]}"; do
  for other in "${peers[@]}" "${connectors[@]}" "$full"; do
    if near "$level" "$other"; then add_match "$level" "$other"; fi
  done
done
for ((i = 0; i < ${#connectors[@]}; i++)); do
  for other in "${peers[@]}" "${connectors[@]:i+1}"; do
    if near "${connectors[i]}" "$other"; then add_match "${connectors[i]}" "$other"; fi
  done
done
# Neighbouring peers play each other: the anchors' mean then rests on their
# games together, not only on how each fared against the full-strength
# engine (a peer that wins nearly every game says little about its rating).
# The later peer, the slower starter, is xboard's first engine.
for ((i = 0; i < ${#peers[@]}; i++)); do
  for other in "${peers[@]:i+1}"; do
    if near "${peers[i]}" "$other"; then add_match "${peers[i]}" "$other"; fi
  done
done

# Finished games in a PGN file.
finished() { grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$1" 2>/dev/null || true; }
# The games file of a pairing, when it has one.
match_files() { compgen -G "$out/$1.pgn" || true; }
games_done() { if [ -f "$out/$1.pgn" ]; then finished "$out/$1.pgn"; else echo 0; fi; }

# The games of a PGN file before the first that did not end by the rules:
# unfinished, or ended by a flag, an error or an engine that went away.
games_by_the_rules() {
  awk 'function flush() { if (game != "" && !stop) { if (bad) stop = 1; else printf "%s", game } game = ""; bad = 0 }
       /^\[Event / { flush() }
       { game = game $0 "\n" }
       /^\[Result "\*"\]/ { bad = 1 }
       !/^\[/ && tolower($0) ~ /on time|error|exit|stall|disconnect|abort|crash|illegal|forfeit/ { bad = 1 }
       END { flush() }' "$1"
}

# Adds a part file's games to the pairing's file, whole or not at all, and
# the batch's count and seconds to timings.tsv.
keep_games() {
  local a="$1" b="$2" file="$3" part="$4" count="$5" seconds="$6"
  { [ ! -f "$file" ] || cat "$file"; cat "$part"; } > "$part.joined"
  mv "$part.joined" "$file"
  rm -f "$part"
  printf '%s\t%s\t%s\t%d\t%d\n' "$(field "$a" 1)" "$(field "$b" 1)" "$(date +%F)" "$count" "$seconds" \
    >> "$out/timings.tsv"
}

# Plays one match's missing games into a file of their own, added to the
# pairing's games only once match.sh has judged every one of them.
# A second argument plays that many more games instead.
play_match() {
  local a="${1%%@@*}" b="${1#*@@}" name have need file part start log
  name="$(slug "$(field "$a" 1)")--$(slug "$(field "$b" 1)")"
  have="$(games_done "$name")"
  need="${2:-$((games - have))}"
  [ "$need" -gt 0 ] || return 0
  file="$out/$name.pgn" part="$work/$name.pgn.part"
  log="$work/logs/$name.log"
  local args=(--engine "$(field "$a" 2)" --engine-name "$(field "$a" 1)"
              --opponent "$(field "$b" 2)" --opponent-name "$(field "$b" 1)"
              --games "$need" --tc "$tc" --inc "$inc" --pgn "$part")
  if is_ours "$a"; then args+=(--dir "$dir"); else args+=(--dir "$work/empty"); fi
  is_ours "$b" && args+=(--opponent-dir "$dir")
  [ -z "$(field "$a" 3)" ] || args+=(--engine-options "$(field "$a" 3)")
  [ -z "$(field "$b" 3)" ] || args+=(--opponent-options "$(field "$b" 3)")
  [ -z "$(field "$b" 6)" ] || args+=(--opponent-depth "$(field "$b" 6)")
  [ "$book" = none ] || args+=(--book "$book" --book-depth "$book_depth")
  echo "$(date +%H:%M:%S) $(field "$a" 1) - $(field "$b" 1): $need games"
  start=$SECONDS
  local kept
  if bash "$here/tools/match.sh" "${args[@]}" > "$log" 2>&1; then
    keep_games "$a" "$b" "$file" "$part" "$need" $((SECONDS - start))
    grep '^Match ' "$log" | sed 's/^/    /'
  elif grep -q '^match failed: xboard ended after ' "$log" && ! grep -q '^bad ending' "$log"; then
    # The other engine died (GNU Chess now and then aborts) and xboard with
    # it, through no fault of ours: the games before the one it died in
    # ended by the rules and are kept, the rest are played in a later batch.
    games_by_the_rules "$part" > "$part.kept"
    mv "$part.kept" "$part"
    kept="$(finished "$part")"
    echo "    STOPPED: $(grep -m1 '^match failed' "$log"); the $kept games before are kept (see $log)"
    if [ "$kept" -gt 0 ]; then keep_games "$a" "$b" "$file" "$part" "$kept" $((SECONDS - start)); else rm -f "$part"; fi
  else
    rm -f "$part"
    echo "    FAILED: $(grep -m1 '^match failed' "$log" || grep -m1 -E '^(bad ending|expected)' "$log" || tail -1 "$log") (see $log)"
    echo "$(field "$a" 1) - $(field "$b" 1)" >> "$work/failed.txt"
  fi
}

# Every game file of the scheduled matches.
scheduled_pgns() {
  local m
  for m in "${schedule[@]}"; do
    match_files "$(slug "$(field "${m%%@@*}" 1)")--$(slug "$(field "${m#*@@}" 1)")"
  done | grep -v '^$' || true
}
anchors=()
for peer in "${peers[@]}"; do anchors+=(--anchor "$(field "$peer" 1)=$(field "$peer" 4)"); done

# The next round's matches, one "engine side@@opponent side" a line, as
# tools/ladder_next.py chooses them; nothing once every level's interval is
# within --until-error. Only matches against other engines are candidates:
# games between two settings of our engine stretch the gaps between them,
# and more of them would pull the levels away from the scale the foreign
# opponents hold.
next_round() {
  local args=(--target "$until_error" --chunk "$chunk" --count "$parallel" "${anchors[@]}") m pair picks
  local -A by_pair=()
  for m in "${ours[@]}"; do args+=(--level "$(field "$m" 1)"); done
  for m in "${schedule[@]}"; do
    ! { is_ours "${m%%@@*}" && is_ours "${m#*@@}"; } || continue
    pair="$(field "${m%%@@*}" 1)|$(field "${m#*@@}" 1)"
    by_pair[$pair]="$m"
    args+=(--match "$pair")
  done
  local pgns
  mapfile -t pgns < <(scheduled_pgns)
  picks="$(/usr/bin/python3 "$here/tools/ladder_next.py" "${args[@]}" "${pgns[@]}")"
  while read -r pair; do [ -z "$pair" ] || echo "${by_pair[$pair]}"; done <<< "$picks"
}

if [ "$plan" -eq 1 ]; then
  for m in "${schedule[@]}"; do
    a="${m%%@@*}" b="${m#*@@}"
    name="$(slug "$(field "$a" 1)")--$(slug "$(field "$b" 1)")"
    printf '%-26s %-26s %3d of %d games played\n' "$(field "$a" 1)" "$(field "$b" 1)" "$(games_done "$name")" "$games"
  done
  if [ -n "$until_error" ]; then
    round="$(next_round)"
    [ -n "$round" ] || echo "every level's interval is within ±$until_error"
    while read -r m; do
      [ -z "$m" ] || echo "next: $(field "${m%%@@*}" 1) - $(field "${m#*@@}" 1), $chunk games"
    done <<< "$round"
  fi
  exit 0
fi

if [ "$fit_only" -eq 0 ]; then
  # Left by an interrupted run. A fit alone leaves them: a ladder may be
  # playing into the same folder.
  rm -f "$work/failed.txt" "$work"/*.part "$work"/*.part.joined
  echo "ladder: ${#schedule[@]} matches of $games games at ${tc}+${inc}, $parallel at a time, into $out"
  for m in "${schedule[@]}"; do
    if [ "$parallel" -eq 1 ]; then
      play_match "$m"
    else
      play_match "$m" &
      while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    fi
  done
  wait
  if [ -n "$until_error" ]; then
    # Each free slot takes the chooser's best match that is not being
    # played, as soon as a match ends: a slot never waits for the slowest
    # match of a round.
    extra=0 reached=0
    declare -A busy=()   # match -> its play_match's pid
    while :; do
      reached=0   # the chooser's last answer decides how the ladder ended
      while [ "${#busy[@]}" -lt "$parallel" ] && [ "$extra" -lt "$max_extra" ] && [ ! -s "$work/failed.txt" ]; do
        round="$(next_round)"
        [ -n "$round" ] || { reached=1; break; }
        m=""
        while read -r pick; do
          [ -n "${busy[$pick]:-}" ] || { m="$pick"; break; }
        done <<< "$round"
        [ -n "$m" ] || break
        play_match "$m" "$chunk" < /dev/null &
        busy[$m]=$!
        extra=$((extra + chunk))
      done
      [ "${#busy[@]}" -gt 0 ] || break
      wait -n || true
      running=" $(jobs -rp | tr '\n' ' ')"
      for m in "${!busy[@]}"; do
        [[ "$running" == *" ${busy[$m]} "* ]] || unset "busy[$m]"
      done
    done
    [ "$reached" -eq 0 ] || echo "every level's interval is within ±$until_error"
  fi
fi

# How long a game takes against each opponent, for planning a run.
if [ -s "$out/timings.tsv" ]; then
  echo
  echo "seconds a game, by opponent:"
  awk -F'\t' '{ n[$2] += $4; s[$2] += $5 } END { for (o in n) printf "  %-24s %5.1f s (%d games)\n", o, s[o] / n[o], n[o] }' \
    "$out/timings.tsv" | sort
fi

# One fit of every game of the scheduled matches.
mapfile -t pgns < <(scheduled_pgns)
[ ${#pgns[@]} -gt 0 ] || { echo "no games to fit in $out"; exit 1; }
echo
/usr/bin/python3 "$here/tools/elo_fit.py" "${anchors[@]}" "${pgns[@]}" | tee "$work/fit.txt"

# The clock in words: "10 s + 0.1 s", "1 min 30 s + 1 s".
clock_text() {
  local m="${tc%%:*}" s=0
  [[ "$tc" != *:* ]] || s="${tc#*:}"
  s=$((10#$s))
  if [ "$m" -eq 0 ]; then printf '%d s + %s s' "$s" "$inc"
  elif [ "$s" -eq 0 ]; then printf '%d min + %s s' "$m" "$inc"
  else printf '%d min %d s + %s s' "$m" "$s" "$inc"; fi
}

if [ "$readme" -eq 1 ]; then
  block="$work/readme-block.md"
  # The day of the last game, not of the fit: --fit-only may come much later.
  measured="$(sed -n -E 's/^\[Date "([0-9]{4})\.([0-9]{2})\.([0-9]{2})"\]/\1-\2-\3/p' "${pgns[@]}" | sort | tail -1)"
  {
    echo "Measured ${measured:-$(date +%F)} with \`bench/strength_ladder.sh\`: every game at $(clock_text) a side"
    echo "(Fischer clock), one thread, no pondering, the first $book_depth moves of each side from"
    echo "$( [ "$book" = none ] && echo "the engines' own play (no book)" || echo "GNU Chess's Polyglot book (gnuchess-book)"), through xboard."
    echo "All games are fitted together by maximum likelihood (logistic Elo curve,"
    echo "draws half a point, one virtual draw added to every pair of players that"
    echo "met, which keeps a perfect score finite). The fit is anchored so that the mean of the peers'"
    echo "fitted ratings equals the mean of their figures below; ± is a 95% interval"
    echo "relative to that mean. The anchors themselves are approximate: each may"
    echo "be off by about 100 Elo, and rating lists drift over the years."
    echo
    echo "| peer | anchor | source |"
    echo "|---|---:|---|"
    for peer in "${peers[@]}"; do
      echo "| $(field "$peer" 1) | ≈ $(field "$peer" 4) | $(field "$peer" 5) |"
    done
    echo
    # The fit's table with each level's setting beside its measured rating.
    /usr/bin/python3 "$here/tools/elo_fit.py" --markdown "${anchors[@]}" "${pgns[@]}" |
      awk -F' \\| ' 'NR == 1 { print "| player | set level | measured Elo | ±95% | games | score |"; next }
                     NR == 2 { print "|---|---:|---:|---:|---:|---|"; next }
                     { name = substr($1, 3); level = "-"
                       if (name ~ /^Tharlen [0-9]+$/) { level = name; sub(/^Tharlen /, "", level) }
                       printf "| %s | %s | %s | %s | %s | %s\n", name, level, $2, $3, $4, $5 }'
  } > "$block"
  /usr/bin/python3 - "$here/README.md" "$block" "$(clock_text)" <<'PY'
import sys
readme, block, clock = sys.argv[1], sys.argv[2], sys.argv[3]
start, end = "<!-- strength table at %s -->" % clock, "<!-- end of strength table at %s -->" % clock
text = open(readme, encoding="utf-8").read()
if text.count(start) != 1 or text.count(end) != 1 or text.index(start) > text.index(end):
    sys.exit("README.md needs one '%s' line and one '%s' line after it" % (start, end))
head, rest = text.split(start)
tail = rest.split(end)[1]
body = open(block, encoding="utf-8").read().strip()
open(readme, "w", encoding="utf-8").write(head + start + "\n" + body + "\n" + end + tail)
PY
  echo "README.md: the strength table at $(clock_text) is written"
fi

if [ -s "$work/failed.txt" ]; then
  echo "failed matches (left out of the fit; run again to replay them):"
  sed 's/^/  /' "$work/failed.txt"
  exit 1
fi
