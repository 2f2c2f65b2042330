// What the search is asked to do and what it needs from the program around
// it. The engine sets the mode, the requests and the clock; the search reads
// them, counts its nodes and leaves its best move. The engine also provides
// the few services the search calls: the clock's tick, the input poll, the
// wait beyond the deepest iteration, the search lines and the log.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/platform.h"
#include "position/board.h"
#include "position/scores.h"

struct SearchThread;

// A line of moves from the root: a principal variation.
struct Line {
  i32 nCount;
  Move aMoves[MAX_PLY];
};

// How far a root score can be trusted: exact, or only a bound from a window
// that failed or a search that stopped.
constexpr int BOUND_EXACT = 0;
constexpr int BOUND_LOWER = 1;  // failed high: the score is at least this
constexpr int BOUND_UPPER = 2;  // failed low: the score is at most this
// A root move's line with the depth of the iteration that found it, the
// deepest ply that iteration reached, and the line's score from the side to
// move's view.
struct SearchResult {
  int nDepth;  // 0: none
  int nSelDepth;
  int nScore;
  int nBound;
  Line pv;
};

// ---- Modes and requests --------------------------------------------------------------
constexpr int ENGINE_IDLE = 0;
constexpr int ENGINE_THINKING = 1;
constexpr int ENGINE_PONDERING = 2;
constexpr int ENGINE_ANALYZING = 3;

constexpr int COMMAND_NONE = 0;
constexpr int COMMAND_MOVE_NOW = 1;
constexpr int COMMAND_ABORT = 2;
constexpr int COMMAND_PONDER = 3;

// Set by the engine's thread; the helper threads of a search read them too.
extern std::atomic<int> nEngineMode;
extern std::atomic<int> nEngineCommand;
// The engine ponders: with a single legal move it searches on until it has a
// reply to ponder on.
extern int bPonder;

// ---- The clock the time check reads (ms) -----------------------------------------
extern int nTimeLeft;
extern int nThinkTime;
extern int nHardLimit;
constexpr int NO_TIME_LIMIT = 2147483647;
// The engine's own search polls its input and the clock when its node count
// AND nPollMask is 0 (helpers have a rate of their own).
extern int nPollMask;

// ---- What the GUI asks of the search besides the clock ---------------------------
// Threads that search together, the engine's own thread included; a new
// value takes effect when the next search starts. A system without threads
// searches on the engine's own alone.
constexpr int MAX_THREADS = SYSTEM_THREADS ? 256 : 1;
extern int nThreads;
// Best root moves each iteration finds and shows, best first (1: the usual
// single line).
constexpr int MAX_MULTIPV = 256;
extern int nMultiPV;
// Root moves the search leaves out (matched by from, to and flags): the
// GUI's excluded moves, or every move outside the list it restricted the
// search to.
extern MoveList ExcludedRootMoves;

// ---- Bookkeeping of the search in progress ----------------------------------------
extern u32 nStartTicks;
// Time spent pondering before a ponder hit, not charged to the move.
extern u32 nPonderTicks;
extern int nIterDepth;
// The nodes of the search in progress or just ended, all its threads
// together.
uint64_t SearchedNodes();

// ---- Services of the engine --------------------------------------------------------
// How long ago `then` was, on the wrapping 32-bit tick.
inline u32 TicksSince(u32 then) { return GetTickCount() - then; }
// Reads a command line if one is waiting, and acts on it.
void PollInput();
// Beyond the deepest iteration, a search that never ends on its own
// (pondering, analysing) waits for the command that ends it.
void WaitAtDepthLimit();
// A root result of the engine's own search `t`: its root line with the score
// from `side`'s view, a mark ("!" fail high, "?" fail low, "" the final line)
// and whether kibitz lines may follow.
void PrintSearchLine(const SearchThread& t, int score, u8 side, const char* mark, int bKibitzAllowed);
// The lines an iteration that searched several found, best first: `count`
// results, each with its rank (1 for the first) given by its place.
void PrintSearchLines(const SearchResult* lines, int count, u8 side);
// A line in the trace log, when there is one.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
