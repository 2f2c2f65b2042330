// Tharlen: a chess engine for xboard-type GUIs and, when the GUI's first
// word is "uci", for UCI ones. "tharlen bench [depth]" runs the bench.
// The bench ends the program with exit, as quit does: a WebAssembly engine's
// runtime would go on after main returned.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/bench.h"
#include "engine/console.h"
#include "engine/numbers.h"
#include "engine/startup.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
    PrepareOutput();
    const char* p = argc > 2 ? argv[2] : "";
    long long depth = DEFAULT_BENCH_DEPTH;
    if (argc > 2 && (!ReadInteger(p, depth) || depth < 1 || depth > MAX_BENCH_DEPTH)) {
      std::printf("usage: tharlen bench [depth from 1 to %d]\n", MAX_BENCH_DEPTH);
      std::exit(2);
    }
    std::exit(RunBench(static_cast<int>(depth)));
  }
  StartEngine();
  MainLoop();
}
