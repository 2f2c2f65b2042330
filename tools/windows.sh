#!/usr/bin/env bash
# Builds Tharlen for 64- and 32-bit Windows and packs the release zip:
#
#   build/win64/tharlen.exe, build/win32/tharlen.exe
#   build/tharlen-<version>-windows.zip
#
# First it installs what is missing (tools/setup.sh --windows: the MinGW-w64
# cross compilers, Wine, zip, groff, and the libraries it builds into
# .deps). Both builds run their Windows programs (the book compiler, the
# logo's generator, the checks below) in one Wine prefix, build/wine, whose
# server is kept running meanwhile and stopped at the end.
#
# Before packing, each engine must show that it stands alone (no DLL but
# Windows' own), speak UCI through a pipe, and give the bench signature of
# every other build.
#
#   --no-build   pack what build/win64 and build/win32 hold (after building
#                them by hand), with the same checks
#   --tests      build the Windows tests as well (tests/windows_tests.cmake),
#                for CTest in build/win64 and build/win32; tools/test.sh
#                runs them
#
# A wineserver already kept for the prefix (by tools/test.sh) is used and
# left running; one started here is stopped at the end.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"
build=1 testing=()
for option in "$@"; do
  case "$option" in
    --no-build) build=0 ;;
    --tests) testing=(-DBUILD_TESTING=ON) ;;
    *) echo "windows.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

say() { echo "=== $*"; }
fail() { echo "windows.sh: $*" >&2; exit 1; }

source tools/release_checks.sh
zipfile="build/tharlen-$release_version-windows.zip"
books=(random1.bin random2.bin tourbook.bin mainbook.bin)
release_files=(Tharlen.ini README.txt copyright.txt tharlen.html tharlen.png)
# Windows' own DLLs: an engine that needs any other would not start on its
# own (MinGW's libstdc++-6.dll, libwinpthread-1.dll, zlib1.dll, ...).
system_dlls=" kernel32.dll msvcrt.dll advapi32.dll user32.dll shell32.dll shlwapi.dll ws2_32.dll
  bcrypt.dll ntdll.dll ole32.dll psapi.dll winmm.dll "

# What carries a date (the programs' headers once stripped, the files in the
# zip) carries the time of the last commit, so that the same sources pack
# the same zip.
stamp="$(git log -1 --format=%ct 2>/dev/null || date +%s)"
export SOURCE_DATE_EPOCH="$stamp"

if [ "$build" -eq 1 ]; then
  say "setup"
  bash tools/setup.sh --windows
fi

source tools/wine.sh "$root/build/wine"
say "Wine prefix build/wine"
WineStart
[ "$WINE_SERVER_STARTED" -eq 0 ] || trap WineStop EXIT

# ---- Builds -------------------------------------------------------------------------
# BuildArch BITS: configures and builds build/winBITS. The release's own
# files (logo, manual) first, so that they are checked even when the engine
# does not compile.
BuildArch() {
  local bits="$1" dir="build/win$1"
  say "Windows $bits-bit build in $dir"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw$bits.cmake -DCMAKE_BUILD_TYPE=Release \
        -DTHARLEN_WINEPREFIX="$WINEPREFIX" "${testing[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target tharlen-release-files
  cmake --build "$dir" -j "$(nproc)"
}
if [ "$build" -eq 1 ]; then
  BuildArch 64
  BuildArch 32
fi

# ---- Checks -----------------------------------------------------------------------
# StandsAlone EXE TRIPLET: only Windows' own DLLs are imported.
StandsAlone() {
  local dll
  for dll in $("$2-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    [[ "$system_dlls" == *" $dll "* ]] || fail "$1 needs $dll, which Windows does not have"
  done
}

# DatedBy EXE TRIPLET DATE: the time stamp in the program's header is DATE
# (ctime's form, UTC), not the time it was linked or stripped.
DatedBy() {
  local date
  date="$(TZ=UTC "$2-objdump" -p "$1" | sed -n 's/^Time\/Date[[:space:]]*//p')"
  [ "$date" = "$3" ] || fail "$1 carries the time stamp $date, not $3"
}

# TakesAGigabyteTable EXE: the 32-bit engine is large-address-aware, so that
# a table of 1024 MB fits beside the rest (2048 MB in one piece cannot: the
# system's own DLLs lie inside the 4 GB a 32-bit program has).
TakesAGigabyteTable() {
  local output
  output="$(i686-w64-mingw32-objdump -p "$1")"
  grep -q 'large address aware' <<<"$output" || fail "$1 is not large-address-aware"
  output="$(cd "$(dirname "$1")/workdir" &&
            printf 'uci\nsetoption name Hash value 1024\nisready\nquit\n' |
            timeout 300 "$(WineLoader "$1")" "$1" 2>&1 | tr -d '\r')" || fail "$1 ended badly with Hash 1024"
  grep -qx readyok <<<"$output" || fail "$1 did not answer isready with Hash 1024: $(tail -n 3 <<<"$output")"
  ! grep -q 'no memory' <<<"$output" || fail "$1: $(grep 'no memory' <<<"$output")"
}

for bits in 64 32; do
  exe="build/win$bits/tharlen.exe"
  if [ "$bits" -eq 32 ] && ! WineRuns32; then
    say "NOT CHECKED: $exe (this machine runs 32-bit x86 code only through qemu-i386)"
    continue
  fi
  triplet=x86_64-w64-mingw32
  [ "$bits" -eq 32 ] && triplet=i686-w64-mingw32
  [ -f "$exe" ] || fail "$exe is missing"
  say "checking $exe"
  StandsAlone "$exe" "$triplet"
  DatedBy "$exe" "$triplet" "Thu Jan  1 00:00:00 1970"
  [ "$bits" -eq 32 ] && TakesAGigabyteTable "$root/$exe"
  SpeaksUci "build/win$bits/workdir" "$(WineLoader "$root/$exe")" "$root/$exe"
  HasTheSignature "build/win$bits/workdir" "$(WineLoader "$root/$exe")" "$root/$exe"
  for book in "${books[@]}"; do
    [ -f "build/win$bits/workdir/$book" ] || fail "build/win$bits/workdir/$book is missing"
  done
done
# Both compilers wrote the books from the same repertoire.
for book in "${books[@]}"; do
  cmp -s "build/win64/workdir/$book" "build/win32/workdir/$book" ||
    fail "$book differs between the 64- and the 32-bit build"
done

# ---- The zip ------------------------------------------------------------------------
# Everything in one folder: both engines share the settings and the book.
say "packing $zipfile"
stage="build/windows-release"
rm -rf "$stage" && mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/tharlen-64.exe" build/win64/tharlen.exe
i686-w64-mingw32-strip -o "$stage/tharlen-32.exe" build/win32/tharlen.exe
DatedBy "$stage/tharlen-64.exe" x86_64-w64-mingw32 "$(TZ=UTC date -d "@$stamp" '+%a %b %e %H:%M:%S %Y')"
DatedBy "$stage/tharlen-32.exe" i686-w64-mingw32 "$(TZ=UTC date -d "@$stamp" '+%a %b %e %H:%M:%S %Y')"
for book in "${books[@]}"; do cp "build/win64/workdir/$book" "$stage/"; done
for file in "${release_files[@]}"; do
  [ -f "build/win64/release/$file" ] || fail "build/win64/release/$file is missing"
  cp "build/win64/release/$file" "$stage/"
done
find "$stage" -type f -exec touch -d "@$stamp" {} +
rm -f "$zipfile"
(cd "$stage" && TZ=UTC zip -q -X -9 "$root/$zipfile" tharlen-64.exe tharlen-32.exe "${books[@]}" \
                  "${release_files[@]}")
unzip -l "$zipfile"
say "done: $zipfile"
