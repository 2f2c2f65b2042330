#!/usr/bin/env bash
# Builds Tharlen for ARM Linux and packs a release archive per target:
#
#   build/aarch64/tharlen   64-bit ARMv8 (Raspberry Pi 3/4/5, Android, arm64 Linux)
#   build/armv7/tharlen     32-bit ARMv7 with hard float (Pi 2 and later, 32-bit systems)
#   build/armv6/tharlen     32-bit ARMv6 for the ARM1176 (Pi 1, Pi Zero)
#   build/tharlen-<version>-linux-aarch64.tar.gz, ...-armv7.tar.gz, ...-armv6.tar.gz
#
# First it installs what is missing (tools/setup.sh --arm: clang, the
# targets' binutils and Debian's cross C and C++ libraries for each target,
# and Debian's zlib and Gaviota packages for each, unpacked into .deps). The
# builds run the target's programs (the book compiler, the logo's
# generator, the checks below) under Debian's qemu-user, the ARMv6 engine
# on an emulated ARM1176.
#
# Before packing, each engine must show that it stands alone (static, no
# program interpreter), speak UCI through a pipe, and give the bench
# signature of every other build; the books of all targets must be the
# same files.
#
#   --no-build   pack what build/aarch64, build/armv7 and build/armv6 hold,
#                with the same checks
#   --tests      configure the builds with their tests
#                (tests/linux_cross_tests.cmake), for CTest in each build
#                directory; tools/test.sh runs them
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"
build=1 testing=(-DBUILD_TESTING=OFF)
for option in "$@"; do
  case "$option" in
    --no-build) build=0 ;;
    --tests) testing=(-DBUILD_TESTING=ON) ;;
    *) echo "arm.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

say() { echo "=== $*"; }
fail() { echo "arm.sh: $*" >&2; exit 1; }
source tools/release_checks.sh

# Target, its binutils' prefix, and how the build machine runs its programs
# (as cmake/<target>.cmake names them).
targets=("aarch64 aarch64-linux-gnu qemu-aarch64"
         "armv7 arm-linux-gnueabihf qemu-arm"
         "armv6 arm-linux-gnueabi qemu-arm -cpu arm1176")
books=(random1.bin random2.bin tourbook.bin mainbook.bin)
release_files=(Tharlen.ini README.txt copyright)

if [ "$build" -eq 1 ]; then
  say "setup"
  bash tools/setup.sh --arm
fi

# ---- Builds -------------------------------------------------------------------------
if [ "$build" -eq 1 ]; then
  for target in "${targets[@]}"; do
    read -r name _ <<<"$target"
    say "ARM Linux $name build in build/$name"
    cmake -S . -B "build/$name" -DCMAKE_TOOLCHAIN_FILE="cmake/$name.cmake" -DCMAKE_BUILD_TYPE=Release \
          "${testing[@]}" >/dev/null
    cmake --build "build/$name" -j "$(nproc)"
  done
fi

# ---- Checks -----------------------------------------------------------------------
# StandsAlone PROGRAM BINUTILS_PREFIX: linked statically, so that no library
# of the device and no loader of its system is needed.
StandsAlone() {
  local headers
  headers="$("$2-readelf" -l -d "$1")" || fail "$1 is no program for $2"
  ! grep -q "Requesting program interpreter" <<<"$headers" || fail "$1 needs a program interpreter"
  ! grep -q "(NEEDED)" <<<"$headers" || fail "$1 needs shared libraries: $(grep "(NEEDED)" <<<"$headers")"
}

for target in "${targets[@]}"; do
  read -r name prefix emulator <<<"$target"
  engine="build/$name/tharlen"
  [ -f "$engine" ] || fail "$engine is missing"
  say "checking $engine"
  StandsAlone "$engine" "$prefix"
  # shellcheck disable=SC2086  # the emulator's words
  SpeaksUci "build/$name/workdir" $emulator "$root/$engine"
  # shellcheck disable=SC2086
  HasTheSignature "build/$name/workdir" $emulator "$root/$engine"
  for file in "${books[@]/#/workdir/}" "${release_files[@]/#/release/}" package/tharlen.png; do
    [ -f "build/$name/$file" ] || fail "build/$name/$file is missing"
  done
  # The same compiler, other targets: the same books.
  for book in "${books[@]}"; do
    cmp -s "build/$name/workdir/$book" "build/aarch64/workdir/$book" ||
      fail "$book differs between the aarch64 and the $name build"
  done
done

# ---- The archives ---------------------------------------------------------------------
# Everything in one folder of the archive's name. The files carry the time
# of the last commit, and the archive no owner and no time of its own, so
# that the same sources pack the same archive.
stamp="$(git log -1 --format=%ct 2>/dev/null || date +%s)"
for target in "${targets[@]}"; do
  read -r name prefix _ <<<"$target"
  folder="tharlen-$release_version-linux-$name"
  archive="build/$folder.tar.gz"
  say "packing $archive"
  stage="build/arm-release/$folder"
  rm -rf "$stage" && mkdir -p "$stage"
  "$prefix-strip" -o "$stage/tharlen" "build/$name/tharlen"
  for book in "${books[@]}"; do cp "build/$name/workdir/$book" "$stage/"; done
  for file in "${release_files[@]}"; do cp "build/$name/release/$file" "$stage/"; done
  cp packaging/tharlen.6 "build/$name/package/tharlen.png" "$stage/"
  chmod 755 "$stage/tharlen"
  chmod 644 "$stage"/*.bin "$stage"/Tharlen.ini "$stage"/README.txt "$stage"/copyright "$stage"/tharlen.*
  find "$stage" -exec touch -d "@$stamp" {} +
  tar -C build/arm-release --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
      -cf - "$folder" | gzip -9n >"$archive"
  tar -tvzf "$archive"
done
rm -rf build/arm-release
say "done: build/tharlen-$release_version-linux-{aarch64,armv7,armv6}.tar.gz"
