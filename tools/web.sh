#!/usr/bin/env bash
# Tharlen in a web page: builds the WebAssembly engines and the page into
# build/web/ and serves it on http://127.0.0.1:8080/.
#
#   bash tools/web.sh           installs what is missing, builds, serves
#   bash tools/web.sh --build   installs what is missing and builds
#
# The engines (build_engines), built with Debian's emscripten in build/wasm
# (cmake/web.cmake) and copied into build/web/engine/:
#
#   tharlen-worker.js, .wasm      one thread, for any static host
#   tharlen-mt-worker.js, .wasm,  threads on shared memory: only in a page
#   tharlen-mt-worker.worker.js   that is cross-origin isolated (served with
#                                 Cross-Origin-Opener-Policy: same-origin and
#                                 Cross-Origin-Embedder-Policy: require-corp)
#
# Each is a classic Web Worker script: every message the page posts is one
# command line (a string, no line end needed), every line the engine prints
# comes back as one message (a string without its line end). UCI and the
# xboard protocol work as in the console engine; the book is inside. After
# quit the worker closes; a page whose worker died starts a new one.
#
#   const engine = new Worker('engine/tharlen-worker.js');
#   engine.onmessage = e => console.log(e.data);
#   engine.postMessage('uci');
#
# Under node each is a console engine as well: node tharlen-worker.js bench.
#
# The page (web/, bundled by web/build.mjs) goes beside them: index.html,
# app.js, app.css, the board's pieces in assets/ and the libraries' licences
# in licenses/. build/web/ works as it is from any static host.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_only=0
for option in "$@"; do
  case "$option" in
    --build) build_only=1 ;;
    *) echo "web.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

say() { echo "=== $*"; }

build_engines() {
  say "WebAssembly engines in build/wasm"
  # em++ runs Debian's acorn, which node finds only there.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build/wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/wasm -j "$(nproc)"
  mkdir -p build/web/engine
  cp build/wasm/tharlen-worker.js build/wasm/tharlen-worker.wasm \
     build/wasm/tharlen-mt-worker.js build/wasm/tharlen-mt-worker.wasm build/wasm/tharlen-mt-worker.worker.js \
     build/web/engine/
}

say "setup"
bash tools/setup.sh --web
build_engines

# ---- The page ---------------------------------------------------------------------
# web/ into build/web/, beside engine/; then, without --build, the server.
# -----------------------------------------------------------------------------------
say "the page in build/web"
node web/build.mjs build/web

[ "$build_only" -eq 1 ] && exit 0
# The server sends the headers that make the page cross-origin isolated, so
# the page runs the threaded engine; any plain static host gets the other.
say "serving build/web on http://127.0.0.1:8080/ (Ctrl-C stops it)"
exec node web/serve.mjs --root build/web --port 8080
