// The fixed-depth search of the engine's bench positions, with the time each
// iteration of the initial position is reached at. The node count is the
// search's signature; `tharlen bench` prints the same.
#include <cstdio>
#include <cstdlib>

#include "engine/bench.h"
#include "platform/platform.h"
#include "search/search.h"

int main(int argc, char** argv) {
  const int depth = argc > 1 ? std::atoi(argv[1]) : DEFAULT_BENCH_DEPTH;
  PrepareBench();
  SetUpBenchPosition(BenchPositions[0]);
  nStartTicks = GetTickCount();
  for (nIterDepth = 1; nIterDepth <= depth; ++nIterDepth) {
    SearchRoot(nIterDepth);
    std::printf("  initial position: depth %2d reached after %u ms\n", nIterDepth, TicksSince(nStartTicks));
  }
  const int status = RunBench(depth);
  FreeHashTable();
  return status;
}
