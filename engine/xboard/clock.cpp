// xboard's clock commands: level sets the time control, time gives the
// engine's clock before each of its moves, otim the opponent's.
#include <cstring>

#include "engine/xboard/xboard.h"

namespace {

// The increment is credited at nine tenths of its value.
constexpr int INCREMENT_FACTOR = 900;
// A clock beyond a few weeks tells nothing more.
constexpr long long MAX_CLOCK_CS = 100000000;
constexpr long long MAX_INCREMENT_MS = 86400000;  // a day
constexpr long long MAX_LEVEL_MOVES = 10000;

// The clock after the command word; false, with an error line, when no
// number stands there.
bool ReadClock(long long& centiseconds) {
  const char* p = szInputLine;
  char word[INPUT_LINE_SIZE];
  ReadWord(p, word, sizeof word);
  if (ReadInteger(p, centiseconds)) return true;
  std::printf("Error (%s needs the clock in centiseconds): %s\n", szCommand, szCommand);
  return false;
}

}  // namespace

void HandleLevel() {
  const char* p = szInputLine;
  char word[INPUT_LINE_SIZE], base[INPUT_LINE_SIZE];
  long long moves = 0, increment = 0;
  ReadWord(p, word, sizeof word);
  // The base time is text (5 or 2:30) and not used: the clock comes with
  // every `time`. The increment may have a fraction (0.1).
  if (!ReadInteger(p, moves) || moves < 0 || !ReadWord(p, base, sizeof base) ||
      !ReadSecondsAsMs(p, increment)) {
    // Keep the control we have rather than guess at the missing numbers.
    std::printf("Error (level needs moves, base and increment): level\n");
  } else {
    nLevelMoves = static_cast<int>(moves < MAX_LEVEL_MOVES ? moves : MAX_LEVEL_MOVES);
    if (increment > MAX_INCREMENT_MS) increment = MAX_INCREMENT_MS;
    nFischerInc = static_cast<int>(increment * INCREMENT_FACTOR / 1000);
  }
  if (nEngineMode != ENGINE_THINKING) PrintPrompt();
  LogPrint("< Finished level, nFischerInc = %d, nLevelMoves = %d\n", nFischerInc, nLevelMoves);
}

void HandleTime() {
  long long centiseconds = 0;
  if (!ReadClock(centiseconds)) {
    PrintPrompt();
    return;
  }
  if (centiseconds > MAX_CLOCK_CS) centiseconds = MAX_CLOCK_CS;
  if (centiseconds <= 0) {
    LogPrint("Clock is negative = %lld!\n", centiseconds);
    centiseconds = 0;
  }
  SetGameClock(static_cast<int>(centiseconds * 10));
  PrintPrompt();
  LogPrint("< Finished time -- nThinkTime = %d, nGameMove = %d\n", nThinkTime, nGameMove);
}

void HandleOpponentTime() {
  long long centiseconds = 0;
  ReadClock(centiseconds);
  // The opponent's clock plays no part in the engine's budget.
  LogPrint("< %s not supported\n", szCommand);
  if (nEngineMode != ENGINE_THINKING) PrintPrompt();
}
