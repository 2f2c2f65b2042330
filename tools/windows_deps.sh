#!/usr/bin/env bash
# Builds the libraries the Windows engine links statically, for 64- and
# 32-bit Windows, from Debian's own source packages:
#
#   .deps/mingw64/  and  .deps/mingw32/
#     lib/libgaviotatb.a   include/gtb-probe.h      (source package gaviotatb)
#     lib/libz.a           include/zlib.h zconf.h   (source package zlib)
#     share/licenses/      the notices the Windows release ships
#
# Gaviota's probing code decompresses its tables with zlib among others, and
# Debian's orig tarball leaves zlib out (the Linux build links the system's),
# so zlib is built the same way. The benchmarks in bench/ are not built for
# Windows, so Google Benchmark is not needed. Nothing of it is kept in the
# repository: the sources are fetched with `apt-get source` into .deps/src.
# A second run finds every library built by this very recipe and does
# nothing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$here/.deps"
src="$deps/src"
# The recipe is this script and the toolchain files: a change to them builds
# the libraries anew.
recipe="$(cat "${BASH_SOURCE[0]}" "$here"/cmake/mingw*.cmake | sha256sum | cut -d' ' -f1)"
# Folder name and compiler prefix per architecture.
targets=("mingw64 x86_64-w64-mingw32" "mingw32 i686-w64-mingw32")

say() { echo "windows_deps: $*" >&2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

UpToDate() {
  local out="$deps/$1"
  [ -f "$out/.recipe" ] && [ "$(cat "$out/.recipe")" = "$recipe" ] &&
    [ -f "$out/lib/libgaviotatb.a" ] && [ -f "$out/lib/libz.a" ] &&
    [ -f "$out/include/gtb-probe.h" ] && [ -f "$out/include/zlib.h" ]
}

# ---- Sources ----------------------------------------------------------------

# apt-get source needs a deb-src line: the same archive as the binary
# packages come from.
EnsureSourceList() {
  local list=/etc/apt/sources.list.d/debian.sources
  local srclist=/etc/apt/sources.list.d/debian-src.sources
  if [ ! -f "$srclist" ]; then
    [ -f "$list" ] || { say "no $list to copy a deb-src entry from"; exit 1; }
    say "adding $srclist"
    sed 's/^Types: deb$/Types: deb-src/' "$list" | as_root tee "$srclist" >/dev/null
    as_root apt-get update -qq >&2
  elif ! apt-cache showsrc gaviotatb 2>/dev/null | grep -q '^Version:'; then
    as_root apt-get update -qq >&2
  fi
}

# FetchOrig PACKAGE: leaves PACKAGE's orig tarball in $src and prints its
# path. The archive may serve only some versions' files (the Debian patch
# tarball, or a whole security update, can be missing), so each version
# apt knows is tried, newest first, until the orig tarball arrives; that
# tarball is the complete upstream source. apt checks it against the signed
# index.
FetchOrig() {
  local package="$1" tarball version
  tarball="$(ls "$src/${package}"_*.orig.tar.* 2>/dev/null | head -n1 || true)"
  if [ -z "$tarball" ]; then
    EnsureSourceList
    mkdir -p "$src"
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u |
                     sort -r -V); do
      (cd "$src" && apt-get source -qq --download-only "$package=$version" \
                      >"$src/$package.log" 2>&1) || true
      tarball="$(ls "$src/${package}"_*.orig.tar.* 2>/dev/null | head -n1 || true)"
      [ -n "$tarball" ] && break
    done
  fi
  if [ -z "$tarball" ]; then
    say "could not fetch the source of $package:"; cat "$src/$package.log" >&2; exit 1
  fi
  echo "$tarball"
}

# Unpack TARBALL DIR: a fresh copy of the source in DIR.
Unpack() {
  rm -rf "$2" && mkdir -p "$2"
  tar -xf "$1" -C "$2" --strip-components=1
}

# ---- Builds -----------------------------------------------------------------

# BuildZlib TRIPLET OUT: zlib's own configure, static library only.
BuildZlib() {
  local triplet="$1" out="$2" work="$deps/build/zlib-$1"
  Unpack "$zlib_tarball" "$work"
  (cd "$work" &&
   CC="$triplet-gcc-posix" AR="$triplet-ar" RANLIB="$triplet-ranlib" CHOST="$triplet" \
     CFLAGS="-O3" ./configure --static --prefix="$out" >"$work/build.log" 2>&1 &&
   make -j2 install >>"$work/build.log" 2>&1) ||
    { say "zlib for $triplet failed:"; tail -n 30 "$work/build.log" >&2; exit 1; }
  mkdir -p "$out/share/licenses"
  cp "$work/LICENSE" "$out/share/licenses/zlib.txt"
}

# The probing library as Debian's package builds it: everything but the
# bundled zlib. The upstream makefile for MinGW names these sources too and
# defines MINGW, which picks Windows threads, clock and folder separators.
# -D_int64: liblzf declares its 64-bit offset with MSVC's "_int64" on Win64.
# Warnings in this third-party code are silenced here, and only here.
gaviota_sources=(gtb-probe.c gtb-dec.c gtb-att.c sysport/sysport.c compression/wrap.c
                 compression/huffman/hzip.c
                 compression/lzma/LzmaEnc.c compression/lzma/LzmaDec.c compression/lzma/Alloc.c
                 compression/lzma/LzFind.c compression/lzma/Lzma86Enc.c
                 compression/lzma/Lzma86Dec.c compression/lzma/Bra86.c
                 compression/liblzf/lzf_c.c compression/liblzf/lzf_d.c)

# BuildGaviota TRIPLET OUT (zlib already in OUT).
BuildGaviota() {
  local triplet="$1" out="$2" work="$deps/build/gaviotatb-$1" file objects=()
  Unpack "$gaviota_tarball" "$work"
  local flags=(-O2 -DNDEBUG -DMINGW -D_int64=__int64 -w
               -I"$work/sysport" -I"$work/compression" -I"$work/compression/liblzf"
               -I"$work/compression/lzma" -I"$work/compression/huffman" -I"$out/include")
  for file in "${gaviota_sources[@]}"; do
    "$triplet-gcc-posix" "${flags[@]}" -c "$work/$file" -o "$work/${file//\//_}.o" ||
      { say "gaviotatb for $triplet failed in $file"; exit 1; }
    objects+=("$work/${file//\//_}.o")
  done
  mkdir -p "$out/lib" "$out/include" "$out/share/licenses"
  rm -f "$out/lib/libgaviotatb.a"
  "$triplet-ar" rcs "$out/lib/libgaviotatb.a" "${objects[@]}"
  cp "$work/gtb-probe.h" "$out/include/"
  cp "$work/license.txt" "$out/share/licenses/gaviotatb.txt"
  cp "$work/compression/liblzf/LICENSE" "$out/share/licenses/liblzf.txt"
}

# ---- Main -------------------------------------------------------------------

pending=()
for target in "${targets[@]}"; do
  read -r name triplet <<<"$target"
  UpToDate "$name" || pending+=("$target")
done
if [ ${#pending[@]} -eq 0 ]; then
  say "up to date (.deps/mingw64, .deps/mingw32)"
  exit 0
fi

for target in "${pending[@]}"; do
  read -r name triplet <<<"$target"
  command -v "$triplet-gcc-posix" >/dev/null ||
    { say "$triplet-gcc-posix is missing: run bash tools/setup.sh"; exit 1; }
done
zlib_tarball="$(FetchOrig zlib)"
gaviota_tarball="$(FetchOrig gaviotatb)"

for target in "${pending[@]}"; do
  read -r name triplet <<<"$target"
  out="$deps/$name"
  say "building zlib and gaviotatb for $triplet into .deps/$name"
  rm -rf "$out"
  BuildZlib "$triplet" "$out"
  BuildGaviota "$triplet" "$out"
  echo "$recipe" >"$out/.recipe"
done
rm -rf "$deps/build"
say "done"
