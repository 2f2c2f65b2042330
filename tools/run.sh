#!/usr/bin/env bash
# Installs what is missing, builds the 64-bit engine and starts it in its
# ready working folder (settings, opening book, tablebase folder in place).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh
cmake -S . -B build/64 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/64 -j "$(nproc)" --target tharlen tharlen-book >/dev/null
cd build/64/workdir
exec ../tharlen
