// The bench: a fixed set of positions searched to a depth from a clean
// engine, whose total node count is the search's signature.
#pragma once
#include "position/board.h"

struct BenchPosition {
  const char* szName;
  const char* szFen;
};
constexpr int BENCH_POSITIONS = 8;
constexpr int DEFAULT_BENCH_DEPTH = 8;
constexpr int MAX_BENCH_DEPTH = 20;
extern const BenchPosition BenchPositions[BENCH_POSITIONS];
// A clean engine for the bench: no clock, no input, no tablebases, its own
// table.
void PrepareBench();
// A bench position on the game board, in a new game, no nodes counted yet.
void SetUpBenchPosition(const BenchPosition& position);
// Searches one position to the depth from a cleared table; its node count.
u32 BenchSearch(const BenchPosition& position, int depth, int& score);
// Every position, one line each, then "<nodes> nodes <speed> nps". Its
// exit status.
int RunBench(int depth);
