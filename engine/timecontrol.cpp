// The clock: `level` sets the control, `time` gives the engine's clock before
// each of its moves, and every `time` recomputes the budget for the next move
// and how often the search polls its input.
#include <cstring>
#include <iterator>

#include "engine/engine.h"

int nLevelMoves = 0;
int nFischerInc = 0;
int nTimeLeft = 0;
int nMovesToGo = 0;
int nThinkTime = 1000;
int nPollMask = 8191;

namespace {

constexpr int SAFETY_MARGIN_MS = 2000;
// The increment is credited at nine tenths of its value.
constexpr int INCREMENT_FACTOR = 900;
constexpr int MAX_CLOCK_CS = 100000000;

struct PollStep {
  int nSeconds;
  int nMask;
};
// The longer the budget, the rarer the polls.
constexpr PollStep PollSteps[] = {
    {60, 32767}, {30, 20479}, {10, 12287}, {5, 8191}, {2, 4095}, {1, 2047}, {0, 511},
};

}  // namespace

int PollMaskForBudget(int thinkTimeMs) {
  const int seconds = thinkTimeMs / 1000;
  for (const PollStep& step : PollSteps) {
    if (seconds >= step.nSeconds) return step.nMask;
  }
  return PollSteps[std::size(PollSteps) - 1].nMask;
}

void HandleLevel() {
  char word[INPUT_LINE_SIZE], base[INPUT_LINE_SIZE];
  int moves = 0, increment = 0;
  if (std::sscanf(szInputLine, "%255s %d %255s %d", word, &moves, base, &increment) != 4 || moves < 0 ||
      increment < 0) {
    // Keep the control we have rather than guess at the missing numbers.
    std::printf("Error (level needs moves, base and increment): level\n");
  } else {
    nLevelMoves = moves;
    nFischerInc = increment * INCREMENT_FACTOR;
  }
  if (nEngineMode != ENGINE_THINKING) PrintPrompt();
  LogPrint("< Finished level, nFischerInc = %d, nLevelMoves = %d\n", nFischerInc, nLevelMoves);
}

void HandleTime() {
  int centiseconds = 0;
  if (std::sscanf(szInputLine, "time %d", &centiseconds) != 1) {
    std::printf("Error (time needs the clock in centiseconds): time\n");
    PrintPrompt();
    return;
  }
  // A clock beyond a few weeks tells nothing more and would overflow.
  int clockMs = centiseconds > MAX_CLOCK_CS ? MAX_CLOCK_CS * 10 : centiseconds * 10;
  if (centiseconds <= 0) {
    LogPrint("Clock is negative = %d!\n", centiseconds);
    clockMs = 0;
  }
  nTimeLeft = clockMs - SAFETY_MARGIN_MS;
  if (nTimeLeft <= 0) nTimeLeft = 0;
  const int divisor = nTimeLeft <= 120000 ? 60 : 40;
  if (nFischerInc != 0) {
    nThinkTime = nTimeLeft / divisor + nFischerInc;
  } else if (nLevelMoves != 0) {
    const unsigned played = static_cast<unsigned>(nGameMove + 1) / 2;
    nMovesToGo = static_cast<int>(static_cast<unsigned>(nLevelMoves) - played % static_cast<unsigned>(nLevelMoves));
    nThinkTime = nTimeLeft / nMovesToGo;
  } else {
    nThinkTime = nTimeLeft / divisor;
  }
  nPollMask = PollMaskForBudget(nThinkTime);
  PrintPrompt();
  LogPrint("< Finished time -- nThinkTime = %d, nGameMove = %d\n", nThinkTime, nGameMove);
}
