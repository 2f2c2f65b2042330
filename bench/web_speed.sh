#!/usr/bin/env bash
# The WebAssembly engines against the native Linux engine in one run on this
# machine: bench nodes per second under node and in headless Chromium (in a
# Web Worker, as the page runs them), stop -> bestmove in Chromium, start-up
# times and the sizes of the .wasm files (bench/web/web_speed.js says which
# goals it checks).
#
#   bash bench/web_speed.sh     (after build/64 and tools/web.sh --build)
#
# Environment: RUNS (default 3) bench runs of each, the fastest counts;
# CHROMIUM the browser, when it is not chromium on PATH.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="$here/build/64/tharlen"
engines="$here/build/web/engine"
[ -x "$native" ] || { echo "no $native: build it first (tools/test.sh or tools/run.sh)" >&2; exit 2; }
[ -f "$engines/tharlen-mt-worker.js" ] || { echo "no engines in $engines: run bash tools/web.sh --build" >&2; exit 2; }
exec node "$here/bench/web/web_speed.js" "$native" "$engines"
