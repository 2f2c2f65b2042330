# The checks an engine passes before a release archive holds it, shared by
# tools/windows.sh and tools/arm.sh, which source this file and define
# fail MESSAGE. Each takes the folder the engine is started in and the
# command that runs it (through Wine, through qemu).
#
#   release_version     the version, as the Debian package has it
#   release_signature   the bench signature every build gives
release_version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION \([0-9.]*\))$/\1/p' packaging/CMakeLists.txt)"
release_signature="$(sed -n 's/^set(THARLEN_BENCH_SIGNATURE \([0-9]*\))$/\1/p' tests/CMakeLists.txt)"
[ -n "$release_version" ] || fail "no CPACK_PACKAGE_VERSION in packaging/CMakeLists.txt"
[ -n "$release_signature" ] || fail "no THARLEN_BENCH_SIGNATURE in tests/CMakeLists.txt"

# SpeaksUci FOLDER COMMAND...: a UCI exchange through pipes, as a GUI has
# it, ending with a best move and a clean quit.
SpeaksUci() {
  local folder="$1" fifos line moved=0 to from pid status=0
  shift
  fifos="$(mktemp -d)"
  mkfifo "$fifos/in" "$fifos/out"
  (cd "$folder" && exec timeout 120 "$@" <"$fifos/in" >"$fifos/out" 2>&1) &
  pid=$!
  exec {to}>"$fifos/in" {from}<"$fifos/out"
  # A write to an engine that died must fail here, not end the script.
  (trap '' PIPE; printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 6\n' >&"$to") || true
  while IFS= read -r -t 60 line <&"$from"; do
    if [[ "$line" == bestmove\ * ]]; then moved=1; break; fi
  done
  (trap '' PIPE; printf 'quit\n' >&"$to") || true
  exec {to}>&-
  wait "$pid" || status=$?
  exec {from}<&-
  rm -rf "$fifos"
  [ "$moved" -eq 1 ] || fail "$* gave no best move to UCI through a pipe"
  [ "$status" -eq 0 ] || fail "$* did not quit cleanly after UCI's quit (status $status)"
}

# HasTheSignature FOLDER COMMAND...: bench's node count is the search's
# signature, the same in every build.
HasTheSignature() {
  local folder="$1" output
  shift
  output="$(cd "$folder" && timeout 900 "$@" bench 2>&1 | tr -d '\r')" || fail "$* bench failed"
  grep -Eq "^$release_signature nodes [0-9]+ nps$" <<<"$output" ||
    fail "$* bench: not the signature $release_signature nodes: $(tail -n 3 <<<"$output")"
}
