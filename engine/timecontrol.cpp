// The clock: the time control and the engine's clock as the GUI gives them
// (xboard's level and time, UCI's go) become the budget for the next move,
// the hard limit that no search may pass, and how often the search polls
// its input. The budget is worked out again when the engine's search starts,
// so that the moves still to play in a session are counted from the engine's
// own moves whatever order the clock and the opponent's move came in.
#include <climits>
#include <cstring>
#include <iterator>

#include "engine/engine.h"
#include "engine/timecontrol.h"

int nLevelMoves = 0;
int nLevelBaseMs = 0;
int nFischerInc = 0;
int nTimeLeft = 0;
int nMovesToGo = 0;
int nThinkTime = 1000;
int nPollMask = 8191;
int nClockMs = -1;
int nFixedMoveMs = 0;
int nHardLimit = 0;
int nMoveOverhead = DEFAULT_MOVE_OVERHEAD;

namespace {

// The budget keeps this much of the clock in hand.
constexpr int BUDGET_RESERVE_MS = 2000;
// No move takes more than this many times its budget, whatever the search
// finds: a root that fails high or low, or a score that keeps falling, may
// extend the move only so far.
constexpr long long HARD_LIMIT_BUDGETS = 5;
// The budget of a move when the GUI gives no clock and no base time.
constexpr int UNTIMED_BUDGET_MS = 1000;
// The share of the clock that the hard limit leaves besides the fixed
// overhead: the GUI's and the pipe's delay grows with a loaded machine.
constexpr int MARGIN_SHARE = 32;
// Whatever the increment, one move never takes more than this share (in
// percent) of the clock: the rest is the reserve against the GUI's and the
// server's lag.
constexpr long long LAST_RESERVE_PERCENT = 85;

struct PollStep {
  int nSeconds;
  int nMask;
};
// The longer the budget, the rarer the polls.
constexpr PollStep PollSteps[] = {
    {60, 32767}, {30, 20479}, {10, 12287}, {5, 8191}, {2, 4095}, {1, 2047}, {0, 511},
};

// Moves the engine has played in this game when it is its turn, counted
// from the game's first position: at its turn its opponent has played as
// many moves or one more.
int OwnMovesPlayed() {
  const bool enginesTurn = nComputerSide == 0 || nComputerSide == nSideToMove;
  return enginesTurn ? nGameMove / 2 : (nGameMove + 1) / 2;
}

int SessionMovesToGo() {
  if (nLevelMoves <= 0) return 0;
  return nLevelMoves - OwnMovesPlayed() % nLevelMoves;
}

}  // namespace

int PollMaskForBudget(int thinkTimeMs) {
  const int seconds = thinkTimeMs / 1000;
  for (const PollStep& step : PollSteps) {
    if (seconds >= step.nSeconds) return step.nMask;
  }
  return PollSteps[std::size(PollSteps) - 1].nMask;
}

int TimeMargin(int clockMs) { return nMoveOverhead + clockMs / MARGIN_SHARE; }

namespace {

// The longest a move may take on a clock of clockMs.
long long LongestMove(int clockMs) {
  const long long byMargin = static_cast<long long>(clockMs) - TimeMargin(clockMs);
  const long long byShare = clockMs * LAST_RESERVE_PERCENT / 100;
  const long long longest = byMargin < byShare ? byMargin : byShare;
  return longest > 0 ? longest : 0;
}

}  // namespace

void SetBudget(int clockMs, int increment, int movesToGo) {
  nClockMs = clockMs > 0 ? clockMs : 0;
  nTimeLeft = nClockMs - BUDGET_RESERVE_MS;
  if (nTimeLeft <= 0) nTimeLeft = 0;
  const int divisor = nTimeLeft <= 120000 ? 60 : 40;
  nMovesToGo = movesToGo;
  long long budget;
  if (increment != 0) {
    budget = nTimeLeft / divisor + static_cast<long long>(increment);
  } else if (movesToGo > 0) {
    budget = nTimeLeft / movesToGo;
  } else {
    budget = nTimeLeft / divisor;
  }
  // The hard limit: half of what is left with the increment, or the whole
  // budget when that is more (the last move of a session may use all that is
  // left); but never the whole clock, since the increment only comes after
  // the move and the GUI's delay counts against the engine.
  long long hard = (static_cast<long long>(nTimeLeft) + increment) / 2;
  if (hard > budget * HARD_LIMIT_BUDGETS) hard = budget * HARD_LIMIT_BUDGETS;
  if (budget > hard) hard = budget;
  const long long cap = LongestMove(nClockMs);
  if (hard > cap) hard = cap;
  if (budget > hard) budget = hard;
  nHardLimit = static_cast<int>(hard);
  nThinkTime = static_cast<int>(budget);
  nPollMask = PollMaskForBudget(nThinkTime);
}

void SetNoTimeLimit() {
  nHardLimit = NO_TIME_LIMIT;
  nThinkTime = NO_TIME_LIMIT;
  nPollMask = PollMaskForBudget(nThinkTime);
}

void SetMoveTime(int ms) {
  int limit = ms - nMoveOverhead;
  if (limit < 0) limit = 0;
  nClockMs = ms;
  nTimeLeft = limit;
  nMovesToGo = 0;
  nHardLimit = nThinkTime = limit;
  nPollMask = PollMaskForBudget(limit);
}

// With a fixed time per move the engine moves by then, less its margin; the
// clock the GUI still sends stays the last word, so no move takes longer
// than it allows.
void AllocateTime() {
  if (nFixedMoveMs > 0) {
    const int clockMs = nClockMs;
    SetMoveTime(nFixedMoveMs);
    nClockMs = clockMs;
    if (clockMs >= 0) {
      const int longest = static_cast<int>(LongestMove(clockMs));
      if (nHardLimit > longest) nHardLimit = nThinkTime = longest;
      nPollMask = PollMaskForBudget(nThinkTime);
    }
    return;
  }
  if (nClockMs < 0) {
    SetUntimedBudget();
    return;
  }
  SetBudget(nClockMs, nFischerInc, SessionMovesToGo());
}

// No clock from the GUI since the game began (some GUIs never send one):
// every move is budgeted as the first of a session on a full clock of the
// level's base time, or gets a second when there is no base.
void SetUntimedBudget() {
  if (nLevelBaseMs > 0) {
    SetBudget(nLevelBaseMs, nFischerInc, nLevelMoves);
  } else {
    nTimeLeft = 0;
    nMovesToGo = 0;
    nThinkTime = UNTIMED_BUDGET_MS;
    nHardLimit = static_cast<int>(UNTIMED_BUDGET_MS * HARD_LIMIT_BUDGETS);
    nPollMask = PollMaskForBudget(nThinkTime);
  }
  nClockMs = -1;
}

void SetGameClock(int clockMs) { SetBudget(clockMs, nFischerInc, SessionMovesToGo()); }
