// The clock: the budget for a move, its hard limit and the polling rate,
// from the GUI's time control and clock.
#pragma once

extern int nLevelMoves;
// The base time of the level (ms; 0: none, or none given).
extern int nLevelBaseMs;
extern int nFischerInc;
extern int nMovesToGo;
// The engine's clock from the last `time` (ms; -1 before the first of the
// game). The
// budget, the hard limit and the polling rate are in search/control.h.
extern int nClockMs;
// A fixed time for every move (xboard's st, ms; 0: the clock is shared out).
extern int nFixedMoveMs;
// The fixed part of the margin kept on the clock for the GUI's and the pipe's
// delay (ms).
constexpr int DEFAULT_MOVE_OVERHEAD = 50;
extern int nMoveOverhead;
int PollMaskForBudget(int thinkTimeMs);
int TimeMargin(int clockMs);
// Budget, hard limit and polling rate from a clock, the credited increment
// and the moves left to the next control (0: none).
void SetBudget(int clockMs, int increment, int movesToGo);
// The same from the last `time` and the `level` control, counting the moves
// of the session from the engine's own; without a clock, SetUntimedBudget.
void AllocateTime();
// The budget of a move when no clock has come since the game began.
void SetUntimedBudget();
// The engine's clock as the GUI gives it (ms), shared out by the time
// control set last.
void SetGameClock(int clockMs);
// A search that only a stop, a depth or a node count ends.
void SetNoTimeLimit();
// A fixed time for the move (ms).
void SetMoveTime(int ms);
constexpr int MAX_MOVE_OVERHEAD = 5000;
