# Wine for the Windows build, to be sourced:
#
#   source tools/wine.sh [PREFIX]     (default PREFIX: build/wine)
#   WineStart                         prefix made once, wineserver kept running
#   wine build/win64/tharlen.exe ...  starts in a fraction of a second
#   WineStop                          wineserver and its services ended
#
# The prefix is private to the build, never ~/.wine, and works with HOME set
# to an empty folder as CI runs. One 64-bit prefix runs both engines: its
# syswow64 side takes the 32-bit ones, through Debian's wine32:i386 loader.
#
# Why the server is kept: each Wine program needs a wineserver and the
# prefix's services. Without a running one a start costs about a second here
# (several on a loaded machine) and the server ends a few seconds after the
# last program; kept running, a start costs a tenth of a second or so. Making
# the prefix the first time costs about 20 s.

_wine_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

export WINEPREFIX="${1:-$_wine_root/build/wine}"
case "$WINEPREFIX" in /*) ;; *) WINEPREFIX="$PWD/$WINEPREFIX" ;; esac
# Wine's own messages stay out of the engine's output; no Mono or Gecko
# installer, and no menu entries written into HOME.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Debian's `wine` command takes the 32-bit loader whenever wine32 is
# installed, and that loader only hands a 64-bit program on to the 64-bit
# one. Where 32-bit code runs only through qemu-i386 that detour costs
# seconds a start, so the prefix and 64-bit programs go to the 64-bit loader
# directly.
_wine64=/usr/lib/wine/wine64
# WineLoader EXE: the loader for that program (the 64-bit one for PE32+).
WineLoader() {
  local pe magic=""
  pe="$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')" || pe=""
  [[ "$pe" =~ ^[0-9]+$ ]] && magic="$(od -An -tx2 -j$((pe + 24)) -N2 "$1" 2>/dev/null | tr -d ' ')"
  if [ "$magic" = 020b ]; then echo "$_wine64"; else echo wine; fi
}
# WineRuns32: the machine runs 32-bit x86 code natively. Where setup had to
# hand such code to qemu-i386 (tools/setup.sh), Wine's 32-bit programs run
# too slowly under emulation to be tested.
WineRuns32() { [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; }
# No window is ever needed: console programs only.
unset DISPLAY WAYLAND_DISPLAY

# WineMakePrefix: creates the prefix the first time; concurrent callers
# (CTest runs two at once) wait for the one that makes it.
WineMakePrefix() {
  [ -f "$WINEPREFIX/.tharlen-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.tharlen-ready" ]; then
      echo "wine: making the prefix $WINEPREFIX (once, about 20 s)" >&2
      "$_wine64" wineboot --init </dev/null >/dev/null 2>&1 9>&- && wineserver --wait &&
        touch "$WINEPREFIX/.tharlen-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
  [ -f "$WINEPREFIX/.tharlen-ready" ] || { echo "wine: could not make $WINEPREFIX" >&2; return 1; }
}

# WineServer [SECONDS]: a wineserver for the prefix that outlives the
# programs: forever without SECONDS (until WineStop), else that long after
# the last one ends. A server already running is kept as it is (wineserver
# then exits with status 2); WINE_SERVER_STARTED tells which it was (1: a
# new one), so that a script stops only a server of its own.
#
# A new server is booted at once by a program of its own: the prefix's
# services (services.exe, winedevice.exe, ...) start with the first program
# and inherit its standard input and output, and they live as long as the
# server. Started with a test's or a GUI's pipes, they would hold the pipes
# open, and whoever waits for the end of the output would wait for ever.
WINE_SERVER_STARTED=0
WineServer() {
  local status=0
  wineserver "-p${1:-}" >/dev/null 2>&1 || status=$?
  WINE_SERVER_STARTED=0
  if [ "$status" -eq 0 ]; then
    WINE_SERVER_STARTED=1
    "$_wine64" wineboot </dev/null >/dev/null 2>&1
  fi
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ]
}

WineStart() {
  WineMakePrefix && WineServer
}

# WineStop: ends the server and whatever still runs in the prefix, and waits
# until they are gone.
WineStop() {
  wineserver --kill >/dev/null 2>&1 || true
  wineserver --wait >/dev/null 2>&1 || true
}
