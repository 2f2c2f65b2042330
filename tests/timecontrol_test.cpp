// The budget for the next move and the polling rate, from `level` and `time`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/timecontrol.h"
#include "engine_process.h"
#include "test_support.h"

namespace {

struct ClockCase {
  const char* name;
  const char* level;  // empty: no level command
  int plies;          // moves already in the game record
  u8 engineSide;      // the side the engine plays (0: none)
  const char* time;
  int timeLeft, movesToGo, thinkTime, hardLimit, pollMask;
};

// The longest move on a clock of t ms: 50 ms and a thirty-second of it stay
// on the clock, and 15% of it at least.
constexpr int Cap(int clockMs) {
  return clockMs - 50 - clockMs / 32 < clockMs * 85 / 100 ? clockMs - 50 - clockMs / 32 : clockMs * 85 / 100;
}

// A move takes at most five times its budget, and never more than half of
// the clock with the increment (or the whole budget on a session's last move).
const ClockCase kClocks[] = {
    {"FortyMovesAsWhite", "level 40 5 0", 0, WHITE, "time 30000", 298000, 40, 7450, 37250, 8191},
    // Black's first move is the first of its forty, whether the clock comes
    // before White's move or after it.
    {"FortyMovesAsBlackClockBeforeWhitesMove", "level 40 5 0", 0, BLACK, "time 30000", 298000, 40, 7450, 37250,
     8191},
    {"FortyMovesAsBlackAtItsTurn", "level 40 5 0", 1, BLACK, "time 30000", 298000, 40, 7450, 37250, 8191},
    {"FortyMovesAsBlackThirtyNinthMove", "level 40 5 0", 77, BLACK, "time 30000", 298000, 2, 149000, 149000, 32767},
    {"FortyMovesAsBlackLastMove", "level 40 5 0", 79, BLACK, "time 30000", 298000, 1, Cap(300000), Cap(300000),
     32767},
    {"FortyMovesAsBlackLastMoveClockFirst", "level 40 5 0", 78, BLACK, "time 30000", 298000, 1, Cap(300000),
     Cap(300000), 32767},
    {"FortyMovesAsWhiteLastMove", "level 40 5 0", 78, WHITE, "time 30000", 298000, 1, Cap(300000), Cap(300000),
     32767},
    {"FortyMovesSecondControl", "level 40 5 0", 80, WHITE, "time 30000", 298000, 40, 7450, 37250, 8191},
    {"FortyMovesAsBlackSecondControl", "level 40 5 0", 81, BLACK, "time 30000", 298000, 40, 7450, 37250, 8191},
    {"Increment", "level 0 5 3", 0, WHITE, "time 30000", 298000, 0, 10150, 50750, 12287},
    {"FractionalIncrement", "level 0 0:10 0.1", 0, WHITE, "time 1000", 8000, 0, 223, 1115, 511},
    // A minute and a second a move with 44.7 s left: a root that fails high
    // and never resolves may take five budgets, not half the clock (21.8 s).
    {"MinuteAndASecondLate", "level 0 1 1", 0, WHITE, "time 4470", 42700, 0, 1611, 8055, 2047},
    {"SuddenDeathShortClock", "level 0 2 0", 0, WHITE, "time 12000", 118000, 0, 1966, 9830, 2047},
    // The increment only comes after the move: the clock itself is the limit.
    {"IncrementBeyondTheClock", "level 0 1 4", 0, WHITE, "time 150", 0, 0, Cap(1500), Cap(1500), 2047},
    {"BelowTheMarginWithIncrement", "level 0 5 3", 0, WHITE, "time 150", 0, 0, Cap(1500), Cap(1500), 2047},
    {"BelowTheMargin", "level 0 5 0", 0, WHITE, "time 150", 0, 0, 0, 0, 511},
    // A short clock with a long increment: the reserve, not the margin, holds.
    {"ReserveOnASecond", "level 0 0:30 2", 0, WHITE, "time 100", 0, 0, 850, 850, 511},
    {"OneCentisecond", "level 0 1 0", 0, WHITE, "time 1", 0, 0, 0, 0, 511},
    {"NegativeClock", "level 0 5 0", 0, WHITE, "time -5", 0, 0, 0, 0, 511},
    {"LongClock", "level 0 60 0", 0, WHITE, "time 360000", 3598000, 0, 89950, 449750, 32767},
    // Numbers beyond any clock are held, never wrapped.
    {"HugeClock", "level 0 5 0", 0, WHITE, "time 4294967396", 999998000, 0, 24999950, 124999750, 32767},
    {"HugeIncrement", "level 0 5 4294967", 0, WHITE, "time 30000", 298000, 0, Cap(300000), Cap(300000), 32767},
    {"HugeMovesPerSession", "level 4294967296 5 0", 0, WHITE, "time 30000", 298000, 10000, 29, 145, 511},
};

class Clocks : public testing::TestWithParam<ClockCase> {};

TEST_P(Clocks, BudgetFromTheClock) {
  const ClockCase& c = GetParam();
  ResetAll();
  const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < c.plies; ++i) RecordMove(GameMove(shuffle[i % 4]));
  nComputerSide = c.engineSide;
  HandleLine(c.level);
  HandleLine(c.time);
  EXPECT_EQ(nTimeLeft, c.timeLeft);
  EXPECT_EQ(nMovesToGo, c.movesToGo);
  EXPECT_EQ(nThinkTime, c.thinkTime);
  EXPECT_EQ(nHardLimit, c.hardLimit);
  EXPECT_EQ(nPollMask, c.pollMask);
  EXPECT_LE(nThinkTime, nHardLimit);
}

INSTANTIATE_TEST_SUITE_P(TimeControl, Clocks, testing::ValuesIn(kClocks),
                         [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// GUIs that send no clock (GNOME Chess never sends time or level, Knights
// only a level): every move is budgeted as the first of a session on a full
// clock of the level's base time, or gets a second without a base.
struct UntimedCase {
  const char* name;
  const char* commands;  // one per line
  int timeLeft, movesToGo, thinkTime, hardLimit, pollMask;
};

const UntimedCase kUntimed[] = {
    {"NoLevel", "", 0, 0, 1000, 5000, 2047},
    {"DepthOnly", "sd 2", 0, 0, 1000, 5000, 2047},
    {"BaseOfNothing", "sd 8\nlevel 40 0 0", 0, 0, 1000, 5000, 2047},
    {"BaseNotReadable", "level 40 soon 0", 0, 0, 1000, 5000, 2047},
    {"FortyMovesInFive", "level 40 5 0", 298000, 40, 7450, 37250, 8191},
    {"IncrementGame", "level 0 2 12", 118000, 0, 12766, 63830, 12287},
    {"HalfAMinute", "level 0 0:30 0", 28000, 0, 466, 2330, 511},
    {"MinutesWithAFraction", "level 0 1.5 0", 88000, 0, 1466, 7330, 2047},
    // The clock of the last game is not this one's.
    {"ClockOfTheLastGame", "level 0 1 0\ntime 500\nnew", 58000, 0, 966, 4830, 511},
};

class Untimed : public testing::TestWithParam<UntimedCase> {};

TEST_P(Untimed, BudgetWithoutAClock) {
  const UntimedCase& c = GetParam();
  ResetAll();
  nComputerSide = WHITE;
  std::string commands = c.commands;
  for (size_t at = 0; at < commands.size();) {
    const size_t end = std::min(commands.find('\n', at), commands.size());
    if (end > at) HandleLine(commands.substr(at, end - at));
    at = end + 1;
  }
  AllocateTime();
  EXPECT_EQ(nClockMs, -1);
  EXPECT_EQ(nTimeLeft, c.timeLeft);
  EXPECT_EQ(nMovesToGo, c.movesToGo);
  EXPECT_EQ(nThinkTime, c.thinkTime);
  EXPECT_EQ(nHardLimit, c.hardLimit);
  EXPECT_EQ(nPollMask, c.pollMask);
}

INSTANTIATE_TEST_SUITE_P(TimeControl, Untimed, testing::ValuesIn(kUntimed),
                         [](const testing::TestParamInfo<UntimedCase>& info) { return info.param.name; });

TEST(TimeControl, PollMaskByWholeSecondsOfBudget) {
  const struct {
    int ms, mask;
  } kSteps[] = {{0, 511},       {999, 511},     {1000, 2047},   {1999, 2047},   {2000, 4095},
                {4999, 4095},   {5000, 8191},   {9999, 8191},   {10000, 12287}, {29999, 12287},
                {30000, 20479}, {59999, 20479}, {60000, 32767}, {600000, 32767}};
  for (const auto& step : kSteps) EXPECT_EQ(PollMaskForBudget(step.ms), step.mask) << step.ms;
}

TEST(TimeControl, IncrementCreditedAtNineTenthsAndResetByNew) {
  ResetAll();
  HandleLine("level 0 5 3");
  EXPECT_EQ(nFischerInc, 2700);
  EXPECT_EQ(nLevelMoves, 0);
  HandleLine("level 40 5 0");
  HandleLine("new");
  EXPECT_EQ(nFischerInc, 0);
  EXPECT_EQ(nLevelMoves, 40);  // the control itself survives a new game
}

// The five worked examples as the log shows them, in one run.
TEST(TimeControl, LogLinesOfTheWorkedExamples) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  const Transcript t = RunEngine(folder.Path(),
                                 "xboard\n"
                                 "level 40 5 0\ntime 30000\n"   // 298000 / 40
                                 "level 0 5 3\ntime 30000\n"    // 298000 / 40 + 2700
                                 "level 0 2 0\ntime 12000\n"    // 118000 / 60
                                 "time 150\n"                    // below the margin: nothing left
                                 "level 0 5 3\ntime 150\n"      // the increment, within the clock
                                 "time -5\n");
  ASSERT_EQ(t.status, 0);
  const std::string log = ReadTheLog(folder);
  ASSERT_FALSE(log.empty());
  size_t at = 0;
  for (const char* line : {"< Finished level, nFischerInc = 0, nLevelMoves = 40\n",
                           "< Finished time -- nThinkTime = 7450, nGameMove = 0\n",
                           "< Finished level, nFischerInc = 2700, nLevelMoves = 0\n",
                           "< Finished time -- nThinkTime = 10150, nGameMove = 0\n",
                           "< Finished level, nFischerInc = 0, nLevelMoves = 0\n",
                           "< Finished time -- nThinkTime = 1966, nGameMove = 0\n",
                           "< Finished time -- nThinkTime = 0, nGameMove = 0\n",
                           "< Finished time -- nThinkTime = 1275, nGameMove = 0\n",
                           "Clock is negative = -5!\n",
                           "< Finished time -- nThinkTime = 0, nGameMove = 0\n"}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << log;
    at = found + 1;
  }
}

}  // namespace
