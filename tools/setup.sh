#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# benchmarks need and is not there yet. Safe to run again: when everything is
# installed it only asks dpkg and returns.
#
#   --windows   also what the Windows build needs (tools/windows.sh): the
#               MinGW-w64 cross compilers, Wine, zip and groff, and the
#               libraries built for Windows into .deps (tools/windows_deps.sh)
#   --web       also what the web page needs (tools/web.sh): emscripten, node
#               with npm, Debian's chromium for the page's tests, and the
#               page's npm packages as web/package-lock.json pins them
#   --arm       also what the ARM Linux builds need (tools/arm.sh): clang
#               and the targets' binutils with Debian's cross C and C++
#               libraries for arm64, armhf and armel, and Debian's packages
#               of zlib and the Gaviota probing library for those
#               architectures, unpacked into .deps
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
with_windows=0 with_web=0 with_arm=0
for option in "$@"; do
  case "$option" in
    --windows) with_windows=1 ;;
    --web) with_web=1 ;;
    --arm) with_arm=1 ;;
    *) echo "setup: unknown option $option" >&2; exit 2 ;;
  esac
done

native=(build-essential cmake g++ make pkg-config
        libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
        libgaviotatb-dev gaviotatb
        g++-multilib qemu-user libtsan2
        xboard xvfb xauth fairymax stockfish phalanx polyglot
        sjeng gnuchess python3  # the strength ladder's peers and its Elo fit
        gnuchess-book pychess  # a Polyglot book to read, and a second reader of its keys
        dpkg-dev              # the Debian package: dependencies from the binary
        lintian imagemagick xdotool)  # checking the package and xboard's window by hand
# libstdc++6:i386 lets the i386 package's dependencies name i386 packages
# rather than the amd64 biarch ones the 32-bit build links against.
foreign=(zlib1g-dev:i386 libc6-dev-i386 libstdc++6:i386)
# The Windows build: only the -posix compilers have std::thread in GCC 12;
# wine is the `wine` command, whose 32-bit loader (wine32) runs the 32-bit
# engine; groff writes the manual as HTML.
if [ "$with_windows" -eq 1 ]; then
  native+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 zip groff)
  foreign+=(wine32:i386)
fi
# The ARM builds: Debian's g++ cross compilers would remove g++-multilib (and
# it them), so clang compiles for the targets, with the cross libraries,
# which conflict with nothing, and binutils for each target.
arm_architectures=(arm64 armhf armel)
if [ "$with_arm" -eq 1 ]; then
  native+=(clang binutils-aarch64-linux-gnu binutils-arm-linux-gnueabihf binutils-arm-linux-gnueabi)
  for arch in "${arm_architectures[@]}"; do
    native+=("libc6-dev-$arch-cross" "libstdc++-12-dev-$arch-cross")
  done
fi

# Architectures whose packages are fetched (the i386 build's are installed,
# the ARM builds' only unpacked into .deps).
architectures=(i386)
[ "$with_arm" -eq 1 ] && architectures+=("${arm_architectures[@]}")
new_architectures=()
for arch in "${architectures[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || new_architectures+=("$arch")
done

if [ "$with_web" -eq 1 ]; then
  native+=(emscripten chromium)
  # Any node of 18 or later does; Debian's comes with its npm as a package of its own.
  command -v node >/dev/null || native+=(nodejs)
  command -v npm >/dev/null || native+=(npm)
fi

missing=()
for p in "${native[@]}" "${foreign[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Another apt or dpkg (an unattended upgrade, a second checkout's setup) may
# hold the package lock. apt-get install waits for it by itself, given a lock
# timeout; apt-get update and dpkg give up at once, so a command that failed
# only on the lock is tried again until the lock is free.
waiting_for_lock() {
  local err
  err="$(mktemp)"
  for _ in $(seq 240); do
    if "$@" 2>"$err"; then cat "$err" >&2; rm -f "$err"; return 0; fi
    cat "$err" >&2
    grep -Eqi 'could not get lock|unable to lock|lock was locked' "$err" || { rm -f "$err"; return 1; }
    echo "setup: the package lock is held, waiting" >&2
    sleep 5
  done
  rm -f "$err"
  return 1
}

if [ ${#missing[@]} -gt 0 ] || [ ${#new_architectures[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  for arch in "${new_architectures[@]}"; do
    waiting_for_lock "${as_root[@]}" dpkg --add-architecture "$arch"
  done
  export DEBIAN_FRONTEND=noninteractive
  apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=1200)
  waiting_for_lock "${apt[@]}" update -qq
  [ ${#missing[@]} -eq 0 ] ||
    waiting_for_lock "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# unpack_once DIR FILE PACKAGE...: Debian's packages, downloaded and unpacked
# (not installed) into DIR, unless DIR/FILE is there already.
unpack_once() {
  local dir="$1" file="$2" tmp deb
  shift 2
  [ -f "$dir/$file" ] && return 0
  tmp="$(mktemp -d)"
  chmod 755 "$tmp"  # apt's download user writes there
  (cd "$tmp" && apt-get download -q "$@" >/dev/null)
  rm -rf "$dir" && mkdir -p "$dir"
  for deb in "$tmp"/*.deb; do dpkg -x "$deb" "$dir"; done
  rm -rf "$tmp"
  [ -f "$dir/$file" ] || { echo "setup: $* gave no $file" >&2; exit 1; }
}

# The Gaviota probing library is not multiarch, so its 32-bit build cannot be
# installed beside the 64-bit one. Unpack the i386 packages into a private
# folder instead and link the static library from there.
unpack_once "$here/.deps/gaviota-i386" usr/lib/libgaviotatb.a libgaviotatb-dev:i386 libgaviotatb1:i386
# The ARM engines link both libraries statically, from the same place
# (cmake/linux_cross.cmake).
if [ "$with_arm" -eq 1 ]; then
  for arch in "${arm_architectures[@]}"; do
    unpack_once "$here/.deps/debian-$arch" usr/lib/libgaviotatb.a \
                "libgaviotatb-dev:$arch" "libgaviotatb1:$arch" "zlib1g-dev:$arch"
  done
fi

if [ "$with_windows" -eq 1 ]; then
  bash "$here/tools/windows_deps.sh"
  # Wine's 32-bit loader is a 32-bit Linux program. Some machines (guests of
  # some paravirtualized hosts) run no 32-bit x86 code natively: there the
  # kernel is told to hand such programs to qemu-i386, through binfmt_misc.
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    binfmt=/proc/sys/fs/binfmt_misc
    [ -e "$binfmt/register" ] || "${as_root[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    [ -e "$binfmt/qemu-i386" ] ||
      printf '%s' ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:F" | "${as_root[@]}" tee "$binfmt/register" >/dev/null
    /usr/lib/wine/wine --version >/dev/null 2>&1 ||
      { echo "setup: this machine runs no 32-bit x86 program, not even through qemu-i386" >&2; exit 1; }
  fi
fi

# npm ci again only when the lock file changed since the last one.
if [ "$with_web" -eq 1 ] && ! cmp -s "$here/web/package-lock.json" "$here/web/node_modules/.lock-installed"; then
  (cd "$here/web" && npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.lock-installed)
fi
