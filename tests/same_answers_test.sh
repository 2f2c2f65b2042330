#!/usr/bin/env bash
# Another build of the engine (the Windows engine under Wine, an ARM engine
# under qemu) counts and evaluates exactly as the Linux engine of the same
# bitness: perft from the initial position and from Kiwipete, a Chess960
# array, and the static evaluation with its signature, all asked through
# the xboard protocol as a GUI asks.
#
#   same_answers_test.sh LINUX_ENGINE OTHER_COMMAND...
#     e.g. build/64/tharlen tools/wine-run --prefix build/wine build/win64/tharlen.exe
#          build/64/tharlen qemu-aarch64 build/aarch64/tharlen
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: same_answers_test.sh LINUX_ENGINE OTHER_COMMAND..." >&2; exit 2; }
# Both run in folders of their own: paths given relative to here are made
# absolute first.
Absolute() { if [[ "$1" != /* && -e "$1" ]]; then echo "$PWD/$1"; else echo "$1"; fi; }
linux="$(Absolute "$1")"; shift
other=()
for word in "$@"; do other+=("$(Absolute "$word")"); done

kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
chess960="bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9"
input="xboard
protover 2
new
perft 5
eval
setboard $kiwipete
perft 4
eval
variant fischerandom
setboard $chess960
perft 4
eval
quit
"
# The lines both must agree on; the time a count took is left out.
Answers() { tr -d '\r' | sed -n -e 's/^\(perft [0-9]* = [0-9]*\) in time .*/\1/p' -e '/^static evaluation of /p'; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/linux" "$work/other"
(cd "$work/linux" && printf '%s' "$input" | timeout 120 "$linux") | Answers >"$work/linux.txt"
(cd "$work/other" && printf '%s' "$input" | timeout 300 "${other[@]}") | Answers >"$work/other.txt"

expected=6
if [ "$(wc -l <"$work/linux.txt")" -ne "$expected" ]; then
  echo "the Linux engine gave $(wc -l <"$work/linux.txt") of $expected answers:"; cat "$work/linux.txt"; exit 1
fi
if ! diff -u "$work/linux.txt" "$work/other.txt"; then
  echo "$* answers otherwise (above: - Linux, + the other)"; exit 1
fi
cat "$work/other.txt"
echo "perft and eval of $*: the same as on Linux"
