#!/usr/bin/env bash
# Real games of the Windows engine under Wine through xboard (tools/match.sh),
# and afterwards nothing of the engine may be left running: xboard's stop of
# the engine must end the Windows process as well, not only the Linux
# process that started it.
#
#   windows_match_test.sh ENGINE.exe WINEPREFIX MATCH_OPTIONS...
#     e.g. build/win64/tharlen.exe build/wine --dir build/win64/workdir --games 2 --tc 0:10 --ponder
#
# The engine plays from a copy in a folder of its own, whose name marks
# every process of it (Wine shows a program's Windows path as its command).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: windows_match_test.sh ENGINE.exe WINEPREFIX MATCH_OPTIONS..." >&2; exit 2; }
exe="$1" prefix="$2"; shift 2

copy="$(mktemp -d /tmp/tharlen-wine-match-XXXXXX)"
trap 'rm -rf "$copy"' EXIT
cp "$exe" "$copy/tharlen.exe"
status=0
bash "$here/tools/match.sh" --engine "$here/tools/wine-run --prefix $prefix $copy/tharlen.exe" "$@" || status=$?

# Processes whose command names the copy, a few seconds after the match.
Leftovers() {
  local proc command tag
  tag="$(basename "$copy")"
  for proc in /proc/[0-9]*; do
    command="$(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null)" || continue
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
