#!/usr/bin/env bash
# The WebAssembly engines against the native Linux engine in one run on this
# machine: bench nodes per second under node and in headless Chromium (in a
# Web Worker, as the page runs them), each as a ratio to the native engine's
# (goals: 0.8 under node, 0.7 in Chromium for the threaded build, which
# searches on one thread in the bench); stop -> bestmove in Chromium (goal:
# 50 ms at most), start-up times and the sizes of the .wasm files. Exits 1
# when a goal is missed.
#
#   bash bench/web_speed.sh     (after build/64 and tools/web.sh --build)
#
# Environment: RUNS (default 3) bench runs of each, the fastest counts;
# CHROMIUM the browser, when it is not chromium on PATH.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/compare.sh
source "$here/bench/compare.sh"
native="$here/build/64/tharlen"
engines="$here/build/web/engine"
builds=(tharlen-worker tharlen-mt-worker)
[ -x "$native" ] || { echo "no $native: build it first (tools/test.sh or tools/run.sh)" >&2; exit 2; }
[ -f "$engines/tharlen-mt-worker.js" ] || { echo "no engines in $engines: run bash tools/web.sh --build" >&2; exit 2; }
status=0

echo "== sizes"
for build in "${builds[@]}"; do
  printf '%s.wasm %d kB, gzipped %d kB\n' "$build" $(($(stat -c %s "$engines/$build.wasm") / 1024)) \
    $(($(gzip -9 -c "$engines/$build.wasm" | wc -c) / 1024))
done

echo "== bench under node (best of ${RUNS:-3}, depth ${DEPTH:-8})"
read -r native_nodes native_nps <<< "$(BestBench "$native")"
echo "native $native_nodes nodes $native_nps nps"
# The node count must be the native engine's: the same search.
SameNodes() {
  [ "$2" = "$native_nodes" ] && return 0
  echo "MISSED $1: $2 nodes, not the native $native_nodes"
  return 1
}
for build in "${builds[@]}"; do
  read -r nodes nps <<< "$(BestBench node "$engines/$build.js")"
  SameNodes "node $build" "$nodes" || status=1
  RatioLine "node $build ($nps nps) against native" "$nps" "$native_nps" 0.8 at-least || status=1
done

echo "== start-up under node (uci -> uciok) and headless Chromium"
# The browser's figures, one "bench BUILD NODES NPS" line a run; the rest is
# printed as it is, with its verdicts.
browser="$(node "$here/bench/web/web_speed.js" "$engines")" || status=1
grep -v '^bench ' <<< "$browser" || true
for build in "${builds[@]}"; do
  best_nodes="" best_nps=0
  while read -r _ _ nodes nps; do
    best_nodes="$nodes"
    if [ "$nps" -gt "$best_nps" ]; then best_nps="$nps"; fi
  done < <(grep "^bench $build " <<< "$browser" || true)
  if [ -z "$best_nodes" ]; then echo "MISSED chromium $build: no bench"; status=1; continue; fi
  SameNodes "chromium $build" "$best_nodes" || status=1
  if [ "$build" = tharlen-mt-worker ]; then
    RatioLine "chromium $build ($best_nps nps) against native" "$best_nps" "$native_nps" 0.7 at-least || status=1
  else
    echo "chromium $build ($best_nps nps) against native: $(Ratio "$best_nps" "$native_nps")"
  fi
done
if [ "$status" -eq 0 ]; then echo "web speed: every goal reached"; else echo "web speed: some goals missed"; fi
exit "$status"
