// The Gaviota endgame tablebases through their probing library: started with
// a folder and a compression scheme, checked on three sample positions,
// probed for the search board, stopped at the end.
#pragma once
#include <vector>

#include "position/board.h"
#include "tablebases/table_files.h"

// The engine is built with the probing library; a build without it
// (THARLEN_NO_TABLEBASES, no_library.cpp) has no tables and shows no
// settings for them.
#ifdef THARLEN_NO_TABLEBASES
constexpr bool TABLEBASE_LIBRARY = false;
#else
constexpr bool TABLEBASE_LIBRARY = true;
#endif

// The tables answer positions of up to five pieces; set from the sample
// positions at start-up.
extern int bTablebases;

// Starts the library with the tables of the folder; its files are checked
// first, and the library never sees one that is refused.
void StartTablebaseLibrary(const char* folder, int scheme);
// The files refused at the last start, with their reasons.
const std::vector<TableFile>& RefusedTableFiles();
// The sample positions: three, four and five pieces, in this order.
constexpr int SELF_TEST_POSITIONS = 3;
// What is shown, and what is logged, before a sample position is probed.
const char* SelfTestScreenText(int test);
const char* SelfTestLogText(int test);
// The library's answer for a sample position: its outcome and distance;
// false when it has none.
int ProbeSelfTest(int test, int* pOutcome, unsigned* pPlies);
// The verdict as it is shown ("White mates, plies=43\n"); false for an
// outcome the library should never give.
int SelfTestVerdict(int test, int outcome, unsigned plies, char* text, int size);
// The score of the board with `side` to move: 0, a mate score, or 1 when the
// tables give no answer; -1 when there are no tables.
int ProbeTablebase(const Board& board, u8 side, int cacheOnly);
void StopTablebases();
