#!/usr/bin/env bash
# Real games of an engine run through another program (the Windows engine
# under Wine, an ARM engine under qemu) through xboard (tools/match.sh), and
# afterwards nothing of the engine may be left running: xboard's stop of the
# engine must end the engine's process as well, not only the process that
# started it.
#
#   match_leftovers_test.sh ENGINE "RUNNER..." MATCH_OPTIONS...
#     e.g. build/win64/tharlen.exe "tools/wine-run --prefix build/wine" --dir build/win64/workdir --ponder
#          build/aarch64/tharlen qemu-aarch64 --dir build/aarch64/workdir --games 2 --tc 0:10 --ponder
#
# The engine plays from a copy in a folder of its own, whose name marks
# every process of it (Wine shows a program's Windows path as its command).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: match_leftovers_test.sh ENGINE \"RUNNER...\" MATCH_OPTIONS..." >&2; exit 2; }
engine="$1" runner="$2"; shift 2

copy="$(mktemp -d /tmp/tharlen-match-XXXXXX)"
trap 'rm -rf "$copy"' EXIT
copy_engine="$copy/$(basename "$engine")"
cp "$engine" "$copy_engine"
status=0
bash "$here/tools/match.sh" --engine "$runner $copy_engine" "$@" || status=$?

# Processes whose command names the copy, a few seconds after the match.
Leftovers() {
  local proc command tag
  tag="$(basename "$copy")"
  for proc in /proc/[0-9]*; do
    command="$(tr '\0' ' ' 2>/dev/null <"$proc/cmdline")" || continue
    [[ "$command" == *"$tag"* ]] && echo "${proc#/proc/} $command"
  done
}
left=""
for _ in $(seq 25); do
  left="$(Leftovers)"
  [ -z "$left" ] && break
  sleep 0.2
done
if [ -n "$left" ]; then
  echo "left running after the match:"
  echo "$left"
  # Ended here so that they cannot disturb what follows.
  while read -r pid _; do kill -KILL "$pid" 2>/dev/null || true; done <<<"$left"
  status=1
fi
exit "$status"
