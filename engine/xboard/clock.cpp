// xboard's clock commands: level sets the time control, st a fixed time per
// move instead, time gives the engine's clock before each of its moves (and
// stays the last word with st), otim the opponent's; sd caps the depth of
// the engine's searches.
#include <cstring>

#include "engine/console.h"
#include "engine/numbers.h"
#include "engine/timecontrol.h"
#include "engine/xboard/clock.h"
#include "engine/xboard/protocol.h"
#include "position/scores.h"
#include "search/control.h"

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

// The level's base time as ms: minutes (5, 1.5) or minutes and seconds
// (2:30); 0 for a text that is neither.
long long BaseTimeMs(const char* text) {
  char minutes[INPUT_LINE_SIZE];
  const size_t colon = std::strcspn(text, ":");
  std::snprintf(minutes, sizeof minutes, "%.*s", static_cast<int>(colon), text);
  const char* p = minutes;
  long long ms = 0, seconds = 0;
  if (!ReadSecondsAsMs(p, ms) || *p) return 0;
  ms *= 60;
  if (text[colon] == ':') {
    const char* q = text + colon + 1;
    if (!ReadSecondsAsMs(q, seconds) || *q) return 0;
  }
  ms += seconds;
  return ms < MAX_CLOCK_CS * 10 ? ms : MAX_CLOCK_CS * 10;
}

}  // namespace

void HandleLevel() {
  const char* p = szInputLine;
  char word[INPUT_LINE_SIZE], base[INPUT_LINE_SIZE];
  long long moves = 0, increment = 0;
  ReadWord(p, word, sizeof word);
  // The base time is text (5 or 2:30); the clock that comes with `time`
  // counts, the base only while none has come. The increment may have a
  // fraction (0.1).
  if (!ReadInteger(p, moves) || moves < 0 || !ReadWord(p, base, sizeof base) ||
      !ReadSecondsAsMs(p, increment)) {
    // Keep the control we have rather than guess at the missing numbers.
    std::printf("Error (level needs moves, base and increment): level\n");
  } else {
    nLevelMoves = static_cast<int>(moves < MAX_LEVEL_MOVES ? moves : MAX_LEVEL_MOVES);
    nLevelBaseMs = static_cast<int>(BaseTimeMs(base));
    if (increment > MAX_INCREMENT_MS) increment = MAX_INCREMENT_MS;
    nFischerInc = static_cast<int>(increment * INCREMENT_FACTOR / 1000);
    nFixedMoveMs = 0;  // the ordinary clock again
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

// st SECONDS: every move gets that long (fractions such as 2.5 are fine).
void HandleMoveTime() {
  const char* p = CommandArguments();
  long long ms = 0;
  char rest[INPUT_LINE_SIZE];
  if (!ReadSecondsAsMs(p, ms) || ms <= 0 || ReadWord(p, rest, sizeof rest)) {
    RefuseCommandLine("st takes a time in seconds, more than 0");
  } else {
    nFixedMoveMs = static_cast<int>(ms < MAX_CLOCK_CS * 10 ? ms : MAX_CLOCK_CS * 10);
  }
  CommandDone("st");
}

int nXboardDepth = 0;

// sd DEPTH: no search of a move goes deeper (analysis is not limited).
void HandleDepth() {
  long long depth = 0;
  if (!ReadOnlyInteger(CommandArguments(), depth) || depth < 1) {
    RefuseCommandLine("sd takes a depth, at least 1");
  } else {
    nXboardDepth = static_cast<int>(depth < MAX_PLY ? depth : MAX_PLY);
  }
  CommandDone("sd");
}

void LogBudget() {
  LogPrint("< budget %d ms, hard limit %d ms, clock %d ms, moves to go %d\n", nThinkTime, nHardLimit, nClockMs,
           nMovesToGo);
}
