#!/usr/bin/env bash
# The installed engine, black-box. Installs a build into a temporary root,
# either through the Debian package that CPack makes of it (unpacked with
# dpkg -x, its metadata and file list read with dpkg-deb) or through a plain
# `cmake --install` under another prefix, then starts the installed engine
# from temporary folders as a GUI would.
#
#   package_test.sh --build BUILD_DIR --deb|--install [--arch i386] [--emulator qemu-i386]
set -uo pipefail

build="" mode="" emulator="" arch_expected="$(dpkg --print-architecture)"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --deb) mode=deb; shift ;;
    --install) mode=install; shift ;;
    --arch) arch_expected="$2"; shift 2 ;;
    --emulator) emulator="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$build" ] || [ -z "$mode" ]; then
  echo "usage: package_test.sh --build BUILD_DIR --deb|--install [--arch ARCH] [--emulator CMD]" >&2
  exit 2
fi

build="$(cd "$build" && pwd)"
work="$(mktemp -d /tmp/tharlen-package-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() {  # check DESCRIPTION COMMAND...
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
has() { grep -qF -- "$2" <<<"$1"; }          # has TEXT NEEDLE
has_line() { grep -qxF -- "$2" <<<"$1"; }    # has_line TEXT LINE

# ---- Install ----------------------------------------------------------------------------
root="$work/root"
if [ "$mode" = deb ]; then
  if ! (cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
  fi
  debs=("$work"/out/tharlen_*.deb)
  deb="${debs[0]}"
  [ -f "$deb" ] || { echo "FAIL: no tharlen_*.deb in $work/out"; exit 1; }
  echo "package: $(basename "$deb")"
  dpkg-deb -x "$deb" "$root"
  prefix="$root/usr"
  plugin_prefix=/usr
else
  prefix="$root/opt/chess"
  if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
  fi
  plugin_prefix="$prefix"
fi
engine="$prefix/games/tharlen"
bookc="$prefix/games/tharlen-bookc"

# ---- Metadata and file list ---------------------------------------------------------
if [ "$mode" = deb ]; then
  info="$(dpkg-deb -I "$deb")"
  field() { dpkg-deb -f "$deb" "$1"; }
  check "Package: tharlen" [ "$(field Package)" = tharlen ]
  check "Section: games" [ "$(field Section)" = games ]
  check "Recommends: gaviotatb" [ "$(field Recommends)" = gaviotatb ]
  check "Suggests: xboard | pychess | scid" [ "$(field Suggests)" = "xboard | pychess | scid" ]
  # Computed from the binary: the C and C++ run-time libraries, with versions.
  depends="$(field Depends)"
  check "Depends names libc6 with a version ($depends)" grep -qE '(^|, )libc6 \(>= [0-9.]+\)' <<<"$depends"
  check "Depends names libstdc++6 with a version" grep -qE '(^|, )libstdc\+\+6 \(>= [0-9.]+\)' <<<"$depends"
  check "a maintainer" [ -n "$(field Maintainer)" ]
  check "a description" [ -n "$(field Description)" ]
  arch="$(field Architecture)"
  check "Architecture matches the build ($arch)" [ "$arch" = "$arch_expected" ]
  has "$info" "Installed-Size:" || fail "dpkg-deb -I shows no Installed-Size"

  listing="$(dpkg-deb -c "$deb")"
  files="$(awk '{ print $6 }' <<<"$listing")"
  for path in ./usr/games/tharlen ./usr/games/tharlen-bookc \
              ./usr/share/games/tharlen/Tharlen.ini ./usr/share/games/tharlen/random1.bin \
              ./usr/share/games/tharlen/random2.bin ./usr/share/games/tharlen/mainbook.bin \
              ./usr/share/games/tharlen/tourbook.bin \
              ./usr/share/games/plugins/xboard/tharlen.eng ./usr/share/games/plugins/logos/tharlen.png \
              ./usr/share/man/man6/tharlen.6.gz ./usr/share/doc/tharlen/copyright \
              ./usr/share/doc/tharlen/changelog.gz; do
    has_line "$files" "$path" || fail "the package lacks $path"
  done
  check "every path lies under /usr" bash -c '! grep -vE "^\./(usr/.*)?$" <<<"$1"' _ "$files"
  check "everything belongs to root:root" bash -c '! awk "{ print \$2 }" <<<"$1" | grep -vqx root/root' _ "$listing"
  check "the engine is executable by all" grep -qE '^-rwxr-xr-x .* \./usr/games/tharlen$' <<<"$listing"
  check "tharlen-uci is a program file of its own, executable by all" \
    grep -qE '^-rwxr-xr-x .* \./usr/games/tharlen-uci$' <<<"$listing"
  check "tharlen-uci.6.gz leads to the engine's page" \
    grep -qE ' \./usr/share/man/man6/tharlen-uci\.6\.gz -> tharlen\.6\.gz$' <<<"$listing"
  check "tharlen-bookc.6.gz leads to the engine's page" \
    grep -qE ' \./usr/share/man/man6/tharlen-bookc\.6\.gz -> tharlen\.6\.gz$' <<<"$listing"
fi

# ---- The files beside the engine ------------------------------------------------------
# A plugin file opens with the header line of Debian's own engines' plugin
# files (fairymax's here), then the command and the variant.
debian_header="$(head -n 1 /usr/share/games/plugins/xboard/fairymax.eng 2>/dev/null)"
[ -n "$debian_header" ] || fail "fairymax's plugin file, the model for ours, is missing (tools/setup.sh installs it)"
expected_plugin="$(printf '%s\n%s/games/tharlen\nchess' "$debian_header" "$plugin_prefix")"
plugin="$prefix/share/games/plugins/xboard/tharlen.eng"
check "the xboard plugin file is three lines naming the installed engine" \
  [ "$(cat "$plugin" 2>/dev/null)" = "$expected_plugin" ]
logo="$prefix/share/games/plugins/logos/tharlen.png"
# PNG signature, then the IHDR chunk with width 100 and height 50.
check "the logo is a 100x50 PNG" \
  [ "$(head -c 24 "$logo" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a0000000d4948445200000064""00000032" ]
man_page="$(gzip -dc "$prefix/share/man/man6/tharlen.6.gz" 2>/dev/null)"
for key in logfile= kibitz= hashsize= egtbcompressiontype= egtbfolder=; do
  has "$man_page" "$key" || fail "the man page does not describe $key"
done
ini="$(cat "$prefix/share/games/tharlen/Tharlen.ini")"
check "the installed Tharlen.ini sets no tablebase folder" bash -c '! grep -qi "^egtbfolder=" <<<"$1"' _ "$ini"

# ---- The installed engine, started as a GUI starts it ---------------------------------
# Runs the engine in FOLDER with the lines of INPUT and no more; its output
# goes to stdout. The engine ends at the end of its input.
run_engine() {  # run_engine FOLDER INPUT
  (cd "$1" && printf '%s' "$2" | timeout 60 $emulator "$engine" 2>&1)
}
# A move the engine sent without a line of search output before it: a book move.
book_move() {  # book_move OUTPUT -> the move, or nothing
  awk '/^ *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / { searched = 1 }
       /^move / { if (!searched) print $2; exit }' <<<"$1"
}
first_move_input=$'xboard\nprotover 2\nnew\ngo\n'

# An empty folder: settings and book come from the data folder.
empty="$work/empty"
mkdir "$empty"
out="$(run_engine "$empty" "$first_move_input")"
check "from an empty folder the engine answers protover 2" has "$out" "feature done=1"
check "from an empty folder it reads the installed Tharlen.ini" bash -c '! grep -qF "initialization file not found" <<<"$1"' _ "$out"
move="$(book_move "$out")"
check "from an empty folder it plays a book move from the initial position (${move:-none})" [ -n "$move" ]
check "the empty folder stays empty" [ -z "$(ls -A "$empty")" ]
# With no egtbfolder set, Debian's tables of the configured scheme (4).
if [ -d /usr/share/gaviotatb/gtb4 ]; then
  check "without egtbfolder it finds Debian's tablebases" has "$out" "Gaviota Tablebases found"
else
  check "without Debian's tablebases it goes on without" has "$out" "Tablebase info not available"
fi
[ "$failures" -eq 0 ] || printf '%s\n' "$out"

# The working folder's own settings, with the installed book.
own_ini="$work/own-ini"
mkdir "$own_ini"
printf 'hashsize=1\negtbfolder=/no/such/tables\n' >"$own_ini/Tharlen.ini"
out="$(run_engine "$own_ini" "$first_move_input")"
check "the working folder's Tharlen.ini comes first" has "$out" "allocating hash table of 1048576 (1MB) size"
check "a tablebase folder that is set is used, even a missing one" has "$out" "Tablebase info not available"
check "... and Debian's tables are not taken instead" bash -c '! grep -qF "Gaviota Tablebases found" <<<"$1"' _ "$out"
check "with settings of its own the engine still takes the installed book" [ -n "$(book_move "$out")" ]

# The working folder's own book, compiled with the installed book compiler.
own_book="$work/own-book"
mkdir "$own_book"
printf '[T] a4! e5!\n' >"$work/lines.txt"
check "the installed book compiler compiles a book" $emulator "$bookc" "$own_book" "$work/lines.txt"
out="$(run_engine "$own_book" "$first_move_input")"
check "the working folder's book comes first" [ "$(book_move "$out")" = a2a4 ]
check "with only a book of its own the engine reads the installed Tharlen.ini" \
  bash -c '! grep -qF "initialization file not found" <<<"$1"' _ "$out"

# The same engine speaks UCI to a GUI whose first word is uci; the UCI
# plugin file starts it through its second name, so that an interface that
# keeps one entry per command lists both.
uci_plugin="$prefix/share/games/plugins/uci/tharlen.eng"
out="$(run_engine "$empty" $'uci\nquit\n')"
check "the installed engine answers uci" has_line "$out" "uciok"
check "the UCI plugin file names the installed engine's second name" \
  [ "$(cat "$uci_plugin" 2>/dev/null)" = "${expected_plugin/games\/tharlen/games/tharlen-uci}" ]
# PyChess tells engines apart by their program file's md5: the second name
# is a file of its own, which starts the engine beside it.
second="$prefix/games/tharlen-uci"
check "the second name is a file of its own" \
  bash -c '[ -f "$1" ] && [ ! -L "$1" ] && [ "$(md5sum <"$1")" != "$(md5sum <"$2")" ]' _ "$second" "$engine"
if [ -n "$emulator" ]; then
  # The emulator runs programs, not scripts: the script's own engine, run
  # through it.
  check "the second name starts the engine beside it" \
    grep -qxF 'exec "$(dirname "$(readlink -f "$0")")/tharlen" "$@"' "$second"
  out="$(cd "$empty" && printf 'uci\nquit\n' | $emulator "$(dirname "$second")/tharlen" 2>&1)"
else
  out="$(cd "$empty" && printf 'uci\nquit\n' | "$second" 2>&1)"
fi
check "started by its second name the engine answers uci and finds its data" \
  bash -c 'grep -qx uciok <<<"$1" && ! grep -qF "initialization file not found" <<<"$1"' _ "$out"

# An install that lacks a file behaves as an engine that was never
# installed: without any Tharlen.ini it says so, as it always has.
rm "$prefix/share/games/tharlen/Tharlen.ini"
out="$(run_engine "$empty" "$first_move_input")"
check "with no Tharlen.ini anywhere the engine says so" has_line "$out" "Tharlen.ini initialization file not found!"
check "... and still plays from the installed book" [ -n "$(book_move "$out")" ]

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
