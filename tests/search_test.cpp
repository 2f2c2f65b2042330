// The search: mates with their scores, draws in the tree, the transposition
// table's rules, the time check and the search lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/options.h"
#include "engine/timecontrol.h"
#include "output_text.h"
#include "platform/platform.h"
#include "search/search.h"
#include "test_support.h"

namespace {

// A thinking search that only a mate or the depth limit ends.
void PrepareThinking(const std::string& fen) {
  EnsureHashTable();
  ASSERT_TRUE(SetPosition(fen));
  nComputerSide = nSideToMove;
  nTimeLeft = 100000000;
  nThinkTime = 100000000;
  nHardLimit = 100000000;  // timed, so that a mate found ends the search
  nPollMask = 0x3FFFFFFF;
  bPost = 0;
}

struct MateCase {
  const char* name;
  const char* fen;
  int score;
  const char* move;
  int depth;  // the iteration the search ends with
};

// A mate in n moves (2n - 1 plies) is played from the first iteration that
// finds it with a depth of at least 2n - 3 plies, where a mate one move
// shorter lies within reach (the white king's quiet move of the mate in two
// is found only by the sixth).
const MateCase kMates[] = {
    {"MateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 32766, "a1a8", 1},
    {"MateInTwo", "k7/8/2K5/8/8/8/8/7R w - - 0 1", 32764, "c6b6", 6},
    {"MateInTwoForBlack", "7K/8/5k2/8/8/8/8/q7 b - - 0 1", 32764, "f6f7", 1},
    {"MateInThreeForBlack", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 32762, "f8c5", 3},
    {"MateInFourFoundEarly", "4Q3/8/p4B2/2k5/p6P/6pB/1P6/6K1 w - - 2 44", 32760, "e8c8", 5},
};

class Mates : public testing::TestWithParam<MateCase> {};

TEST_P(Mates, FoundWithTheirScore) {
  const MateCase& c = GetParam();
  PrepareThinking(c.fen);
  StdoutCapture quiet;
  const int score = Think();
  quiet.Finish();
  EXPECT_EQ(score, c.score);
  char text[16];
  EXPECT_STREQ(MoveToText(text, MainThread.mvBest, 0), c.move);
  EXPECT_EQ(nIterDepth, c.depth);
}

INSTANTIATE_TEST_SUITE_P(Search, Mates, testing::ValuesIn(kMates),
                         [](const testing::TestParamInfo<MateCase>& info) { return info.param.name; });

// Sets the search up at ply 1 below the game position, as if one move had
// been made in the tree.
void AtPlyOne(const std::string& fen) {
  EnsureHashTable();
  ClearHashTable();
  ASSERT_TRUE(SetPosition(fen));
  MainThread.SearchBoard = GameBoard;
  MainThread.nSearchSide = nSideToMove;
  MainThread.uStartSig = uStartSig;
  MainThread.nSearchHistory = 0;
  MainThread.nPly = 1;
  MainThread.nExtensions = MainThread.nReductions = 0;
  MainThread.bFollowPV = 0;
  MainThread.bNullAllowed = 1;
  nPollMask = 0x3FFFFFFF;
  nEngineMode = ENGINE_ANALYZING;
}

const char* kQueenUp = "4k3/8/8/8/8/8/8/3QK3 w - - 0 1";

TEST(SearchDraws, RepetitionInTheTreeScoresZero) {
  AtPlyOne(kQueenUp);
  MainThread.uStartSig = 0;
  Line line{};
  ASSERT_GT(Search(MainThread, 1, -1000, 1000, &line, 0), 500);  // a queen up

  // The same position two plies back, with the same side to move.
  AtPlyOne(kQueenUp);
  MainThread.uStartSig = 0;
  MainThread.SearchHistory[0].uSigAfter = GetSig(MainThread.SearchBoard);
  MainThread.nSearchHistory = 3;
  EXPECT_EQ(Search(MainThread, 1, -1000, 1000, &line, 0), 0);

  // One ply back is the other side to move: no repetition.
  AtPlyOne(kQueenUp);
  MainThread.uStartSig = 0;
  MainThread.SearchHistory[1].uSigAfter = GetSig(MainThread.SearchBoard);
  MainThread.nSearchHistory = 2;
  EXPECT_GT(Search(MainThread, 1, -1000, 1000, &line, 0), 500);
}

TEST(SearchDraws, GameStartAndFiftyMovesScoreZeroBelowTheRoot) {
  Line line{};
  AtPlyOne(kQueenUp);  // uStartSig is this very position
  EXPECT_EQ(Search(MainThread, 1, -1000, 1000, &line, 0), 0);
  MainThread.nPly = 0;
  EXPECT_GT(Search(MainThread, 1, -1000, 1000, &line, 0), 500);  // never at the root

  // The root itself is not scored as a draw: its capture resets the count.
  AtPlyOne("4k3/8/8/8/8/8/3r4/3QK3 w - - 0 1");
  MainThread.uStartSig = 0;
  Fifty(MainThread.SearchBoard) = 100;
  EXPECT_EQ(Search(MainThread, 1, -1000, 1000, &line, 0), 0);
  MainThread.nPly = 0;
  EXPECT_GT(Search(MainThread, 1, -1000, 1000, &line, 0), 500);
}

// The quiescence search below a move, at ply 1, with this limit on the
// captures on one square in a row (0: none).
int QuiesceAtPlyOne(const char* fen, int exchangeLimit, Line& line) {
  AtPlyOne(fen);
  MainThread.uStartSig = 0;
  MainThread.nExchangeLimit = exchangeLimit;
  const int score = Search(MainThread, 0, -30000, 30000, &line, 0);
  MainThread.nExchangeLimit = 0;
  return score;
}

// A short-sighted quiescence search (a weak level's) follows a capture and
// its recapture only: it does not see the second rook take back, so it
// stays a pawn down rather than win the pawn.
TEST(Quiescence, ShortSightStopsAfterTheRecapture) {
  const char* fen = "3r2k1/8/8/3p4/8/8/3R4/3R2K1 w - - 0 1";
  Line full{}, shortSighted{};
  EXPECT_GT(QuiesceAtPlyOne(fen, 0, full), QuiesceAtPlyOne(fen, SHORT_SIGHT_CAPTURES, shortSighted) + 50);
  EXPECT_GE(full.nCount, 1);  // Rxd5, whatever Black does then
  EXPECT_EQ(shortSighted.nCount, 0);
}

// Each exchange gets its capture and its recapture, also when it starts on
// another square than the last one: after 1. e4 e6 2. d3 d5 3. Nd2 Nf6
// 4. Ngf3 Nc6 5. g3 dxe4 6. dxe4 e5 7. a3 Black's natural-looking moves
// below lose a piece, and a short-sighted search sees them lose it. Its
// first capture alone once looked like an answer: Qxd2+ (or Qxd1+), with
// the recapture that takes the queen back left unseen.
struct ExchangeCase {
  const char* name;
  const char* fen;  // White to move after Black's move
  int whiteGains;   // at least, in centipawns
};

const ExchangeCase kExchanges[] = {
    // 7... Bf5: a pawn takes the bishop.
    {"PawnTakesTheBishop", "r2qkb1r/ppp2ppp/2n2n2/4pb2/4P3/P4NP1/1PPN1P1P/R1BQKB1R w KQkq - 1 8", 250},
    // 7... Bxa3: the pawn takes back.
    {"PawnTakesBack", "r1bqk2r/ppp2ppp/2n2n2/4p3/4P3/b4NP1/1PPN1P1P/R1BQKB1R w KQkq - 0 8", 150},
    // 7... Nxe4: the knight takes back.
    {"KnightTakesBack", "r1bqkb1r/ppp2ppp/2n5/4p3/4n3/P4NP1/1PPN1P1P/R1BQKB1R w KQkq - 0 8", 150},
};

class ShortSightedExchanges : public testing::TestWithParam<ExchangeCase> {};

TEST_P(ShortSightedExchanges, SeeThePieceLost) {
  const ExchangeCase& c = GetParam();
  for (const int limit : {0, SHORT_SIGHT_CAPTURES}) {
    Line line{};
    EXPECT_GE(QuiesceAtPlyOne(c.fen, limit, line), c.whiteGains) << "limit " << limit;
  }
}

INSTANTIATE_TEST_SUITE_P(Quiescence, ShortSightedExchanges, testing::ValuesIn(kExchanges),
                         [](const testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

// Below a careless move of a weak level the first reply sees a capture by a
// pawn, of the queen or of the piece that has just moved, and no other: it
// misses the bishop that takes a knight left where it was, but not the
// same bishop taking a knight that has just come to its square.
struct CarelessCase {
  const char* name;
  const char* fen;    // White to move after Black's move
  const char* moved;  // the square Black's move went to
  bool seen;          // White's capture is seen by a careless move
};

const CarelessCase kCareless[] = {
    {"BishopTakesAKnightLeftBehind", "4k3/p7/8/4n3/8/8/P7/B3K3 w - - 0 1", "e8", false},
    {"BishopTakesTheKnightThatMoved", "4k3/p7/8/4n3/8/8/P7/B3K3 w - - 0 1", "e5", true},
    {"PawnTakesAKnight", "4k3/p7/8/4n3/3P4/8/P7/4K3 w - - 0 1", "e8", true},
    {"BishopTakesTheQueen", "4k3/p7/8/4q3/8/8/P7/B3K3 w - - 0 1", "e8", true},
};

class CarelessReplies : public testing::TestWithParam<CarelessCase> {};

TEST_P(CarelessReplies, SeeOnlyTheCapturesThatStrikeTheEye) {
  const CarelessCase& c = GetParam();
  int scores[2];
  for (const int careless : {0, 1}) {
    AtPlyOne(c.fen);
    MainThread.uStartSig = 0;
    Move moved{};
    moved.sqTo = static_cast<u8>((8 - (c.moved[1] - '0')) * 16 + (c.moved[0] - 'a'));
    MainThread.SearchHistory[0] = moved;
    MainThread.nSearchHistory = 1;
    MainThread.bCareless = careless;
    Line line{};
    scores[careless] = Search(MainThread, 0, -30000, 30000, &line, 0);
    MainThread.bCareless = 0;
  }
  if (c.seen) {
    EXPECT_EQ(scores[1], scores[0]);
  } else {
    EXPECT_LT(scores[1], scores[0] - 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Quiescence, CarelessReplies, testing::ValuesIn(kCareless),
                         [](const testing::TestParamInfo<CarelessCase>& info) { return info.param.name; });

// A level chooses among lines within its spread, but never one that ends
// with less material than the best line: after 7. a3 (see above) ...Bf5 is
// given a score within the spread, yet its line shows exf5.
TEST(StrengthChoice, NeverALineThatLosesMaterialTheBestKeeps) {
  const char* root = "r1bqkb1r/ppp2ppp/2n2n2/4p3/4P3/P4NP1/1PPN1P1P/R1BQKB1R b KQkq - 0 7";
  auto lineOf = [](const char* fen, const char* move, int score) {
    EXPECT_TRUE(SetPosition(fen));
    SearchResult result{1, 1, score, BOUND_EXACT, {}};
    result.pv.aMoves[result.pv.nCount++] = GameMove(move);
    return result;
  };
  SearchResult lines[3] = {lineOf(root, "c8e6", 35), lineOf(root, "c8f5", 30), lineOf(root, "f8d6", 20)};
  lines[1].pv.aMoves[lines[1].pv.nCount++] = lineOf(kExchanges[0].fen, "e4f5", 0).pv.aMoves[0];
  ASSERT_TRUE(SetPosition(root));
  SeedStrength(1);
  int chosen[3] = {0, 0, 0};
  for (int i = 0; i < 200; ++i) ++chosen[ChooseLineForStrength(GameBoard, lines, 3, 800)];
  EXPECT_EQ(chosen[1], 0);
  EXPECT_GT(chosen[0], 0);
  EXPECT_GT(chosen[2], 0);
  // Within a narrow spread the third line is out of reach.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ChooseLineForStrength(GameBoard, lines, 3, 10), 0);
}

TEST(SearchDraws, StalemateAndMateAtANode) {
  Line line{};
  AtPlyOne("k7/8/1Q6/8/8/8/8/7K b - - 0 1");  // black to move, stalemated
  MainThread.uStartSig = 0;
  EXPECT_EQ(Search(MainThread, 1, -1000, 1000, &line, 0), 0);
  AtPlyOne("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");  // black is mated at ply 1
  MainThread.uStartSig = 0;
  EXPECT_EQ(Search(MainThread, 1, -32768, 32768, &line, 0), 1 - 32767);
  EXPECT_EQ(Search(MainThread, 1, -100, 100, &line, 0), -100);  // fail-hard
}

// ---- Transposition table ----------------------------------------------------

struct StoreCase {
  const char* name;
  u8 slotBound;
  int slotDepth;
  u16 slotAge;
  bool samePosition;
  u8 newBound;
  int newDepth;
  u16 currentAge;
  bool replaced;
};

const StoreCase kStores[] = {
    {"EmptySlot", 0, 0, 0, false, HASH_UPPER, 3, 1, true},
    {"ShallowerSlot", HASH_EXACT, 2, 1, false, HASH_UPPER, 3, 1, true},
    {"EqualDepth", HASH_LOWER, 3, 1, false, HASH_UPPER, 3, 1, true},
    {"SamePositionDeeper", HASH_EXACT, 9, 1, true, HASH_UPPER, 3, 1, true},
    {"DeeperExactSurvives", HASH_EXACT, 6, 1, false, HASH_EXACT, 3, 1, false},
    {"DeeperExactSurvivesItsLead", HASH_EXACT, 6, 1, false, HASH_LOWER, 3, 14, false},
    {"DeeperExactAgedOut", HASH_EXACT, 6, 1, false, HASH_LOWER, 3, 15, true},
    {"DeeperBoundSurvivesBound", HASH_LOWER, 6, 1, false, HASH_UPPER, 3, 40, false},
    {"DeeperBoundGivesWayToExact", HASH_UPPER, 6, 1, false, HASH_EXACT, 3, 1, true},
};

class HashReplacement : public testing::TestWithParam<StoreCase> {};

TEST_P(HashReplacement, Rule) {
  const StoreCase& c = GetParam();
  EnsureHashTable();
  ClearHashTable();
  const u32 sig = 0x12340007;
  const u32 other = c.samePosition ? sig : 0x99990007;  // same slot
  if (c.slotBound) {
    wHashAge = c.slotAge;
    StoreHash(other, c.slotDepth, 55, c.slotBound, 0, nullptr);
  }
  wHashAge = c.currentAge;
  Move move{};
  move.sqFrom = 100;
  move.sqTo = 84;
  StoreHash(sig, c.newDepth, 77, c.newBound, 0, &move);
  const HashEntry slot = HashSlotEntry(sig);  // the slot as it is, whichever position it holds
  EXPECT_EQ(slot.uSig == sig && slot.nScore == 77 && slot.bBound == c.newBound, c.replaced);
  if (c.replaced) {
    EXPECT_EQ(slot.bDepth, c.newDepth);
    EXPECT_EQ(slot.wAge, c.currentAge);
    EXPECT_EQ(slot.sqFrom, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Search, HashReplacement, testing::ValuesIn(kStores),
                         [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

TEST(HashTable, MateScoresAreStoredRelativeToTheNode) {
  const struct {
    int score, ply, stored, readPly, read;
  } kCases[] = {
      {32767 - 8, 5, 32767 - 3, 2, 32767 - 5},   // a mate 3 plies below a node at ply 5
      {-(32767 - 8), 5, -(32767 - 3), 2, -(32767 - 5)},
      {32717, 5, 32717, 5, 32712},   // not above the bound: stored as is, yet read as a mate
      {500, 7, 500, 3, 500},
      {-32717, 4, -32717, 4, -32717},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ScoreToHash(c.score, c.ply), c.stored) << c.score;
    EXPECT_EQ(ScoreFromHash(c.stored, c.readPly), c.read) << c.stored;
  }
}

// A new size is made ready beside the table in use, which serves until the
// engine puts the new one in its place.
TEST(HashTable, NewSizeIsMadeReadyByThreadsOfItsOwn) {
  constexpr u32 kMb = 65536;
  FreeHashTable();
  nHashEntries = kMb;
  ASSERT_NE(AllocHashTable(), nullptr);
  StoreHash(0x1234, 5, 77, HASH_EXACT, 0, nullptr);
  HashEntry entry{};
  ASSERT_TRUE(PrepareHashTable(4 * kMb));
  EXPECT_EQ(HashTableTargetEntries(), 4 * kMb);
  EXPECT_EQ(nHashEntries, kMb);
  EXPECT_TRUE(ReadHashEntry(0x1234, entry));
  ASSERT_TRUE(TakePreparedHashTable(-1));
  EXPECT_EQ(nHashEntries, 4 * kMb);
  EXPECT_FALSE(ReadHashEntry(0x1234, entry));
  // The size in use needs no new table.
  EXPECT_TRUE(PrepareHashTable(4 * kMb));
  EXPECT_TRUE(TakePreparedHashTable(0));
  EXPECT_EQ(nHashEntries, 4 * kMb);
  // A size asked for while another is made ready replaces it.
  ASSERT_TRUE(PrepareHashTable(8 * kMb));
  ASSERT_TRUE(PrepareHashTable(2 * kMb));
  EXPECT_EQ(HashTableTargetEntries(), 2 * kMb);
  ASSERT_TRUE(TakePreparedHashTable(-1));
  EXPECT_EQ(nHashEntries, 2 * kMb);
  // Back to the size in use: the preparation is given up.
  ASSERT_TRUE(PrepareHashTable(16 * kMb));
  ASSERT_TRUE(PrepareHashTable(2 * kMb));
  EXPECT_EQ(HashTableTargetEntries(), 2 * kMb);
  // A table freed while another is made ready leaves neither.
  ASSERT_TRUE(PrepareHashTable(32 * kMb));
  FreeHashTable();
  EXPECT_EQ(HashTable, nullptr);
  EXPECT_TRUE(TakePreparedHashTable(0));
  EXPECT_EQ(HashTable, nullptr);
  EnsureHashTable();
}

TEST(HashTable, ProbeFindsOnlyTheSamePosition) {
  EnsureHashTable();
  ClearHashTable();
  StoreHash(0xABCD0001, 4, 12, HASH_EXACT, 0, nullptr);
  HashEntry entry{};
  ASSERT_TRUE(ReadHashEntry(0xABCD0001, entry));
  EXPECT_EQ(entry.nScore, 12);
  EXPECT_FALSE(ReadHashEntry(0x00000001, entry));
  ClearHashTable();
  EXPECT_FALSE(ReadHashEntry(0xABCD0001, entry));
}

// A search that stops in the middle keeps what it has for the root, but the
// nodes it leaves store nothing: their bounds are only partial, and a null
// move "refuted" by a child that merely stopped refutes nothing.
struct StopCase {
  const char* name;
  int bAfterNull;  // 0: the node tries a null move first
};

const StopCase kStops[] = {{"InTheNullMoveSearch", 0}, {"InTheFirstMove", 1}};

class StoppedSearch : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedSearch, StoresNothingForTheNodesItLeaves) {
  AtPlyOne("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
  MainThread.uStartSig = 0;
  // Thinking with the time long gone: the first poll, at the node's first
  // child, stops the search.
  nEngineMode = ENGINE_THINKING;
  nHardLimit = nThinkTime = 0;
  nStartTicks = GetTickCount() - 1000;
  MainThread.nNodes = 0;
  nPollMask = 1;
  QueuedInput noInput;
  const u32 sig = GetSig(MainThread.SearchBoard);
  Line line{};
  Search(MainThread, 5, -1, 0, &line, GetParam().bAfterNull);
  EXPECT_EQ(nEngineCommand, COMMAND_MOVE_NOW);
  EXPECT_EQ(MainThread.nNodes, 2u);
  HashEntry entry{};
  EXPECT_FALSE(ReadHashEntry(sig, entry));
}

INSTANTIATE_TEST_SUITE_P(Search, StoppedSearch, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// ---- Time check -----------------------------------------------------------------

struct TimeCase {
  const char* name;
  int elapsed;
  int prevScore, rootScore;
  bool failLow, failHigh;
  bool savedLine;
  bool goOn;
};

// Target 1000 ms, hard limit 10000 ms. Elapsed times keep clear of the limits.
const TimeCase kTimes[] = {
    {"BeforeTarget", 500, 0, 0, false, false, true, true},
    {"HardLimit", 10100, 0, -500, true, false, true, false},
    {"FailLowRunsToHardLimit", 9500, 0, 0, true, false, true, true},
    {"FailHighRunsToHardLimit", 9500, 0, 0, false, true, true, true},
    {"NoRootMoveYetWithoutLine", 1200, 0, NO_SCORE, false, false, false, true},
    {"NoRootMoveYetWithLine", 1200, 0, NO_SCORE, false, false, true, false},
    {"ScoreHolding", 1200, 30, 30, false, false, true, false},
    {"ScoreHigh", 1200, 400, 250, false, false, true, false},
    {"DropTen", 1200, 40, 30, false, false, true, false},
    {"DropElevenHighScore", 1200, 170, 159, false, false, true, false},
    {"DropTwentyMiddleScore", 1200, 100, 80, false, false, true, false},
    {"DropTwentyLowScoreInside", 1400, 40, 20, false, false, true, true},
    {"DropTwentyLowScoreBeyond", 1600, 40, 20, false, false, true, false},
    {"DropThirtyScore120Inside", 1400, 150, 120, false, false, true, true},
    {"DropThirtyScore120Beyond", 1600, 150, 120, false, false, true, false},
    {"DropThirtyLowInside", 1900, 90, 60, false, false, true, true},
    {"DropThirtyLowBeyond", 2100, 90, 60, false, false, true, false},
    {"DropSixtyScore150Inside", 1900, 210, 150, false, false, true, true},
    {"DropSixtyScore150Beyond", 2100, 210, 150, false, false, true, false},
    {"DropEightyLowInside", 3900, 120, 40, false, false, true, true},
    {"DropEightyLowBeyond", 4100, 120, 40, false, false, true, false},
    {"DropBigScore150Inside", 3900, 300, 150, false, false, true, true},
    {"DropBigScore150Beyond", 4100, 300, 150, false, false, true, false},
    {"DropBigLowInside", 8900, 100, -50, false, false, true, true},
    {"DropBigLowBeyondHalfClock", 9100, 100, -50, false, false, true, false},
};

class TimeCheck : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeCheck, Decision) {
  const TimeCase& c = GetParam();
  ResetAll();
  nEngineMode = ENGINE_THINKING;
  nThinkTime = 1000;
  nTimeLeft = 18000;
  nFischerInc = 2000;
  nHardLimit = 10000;  // (18000 + 2000) / 2
  nPonderTicks = 0;
  MainThread.nPrevScore = c.prevScore;
  MainThread.nRootScore = c.rootScore;
  MainThread.bRootFailLow = c.failLow;
  MainThread.bRootFailHigh = c.failHigh;
  MainThread.SavedPV.nCount = c.savedLine ? 1 : 0;
  nStartTicks = GetTickCount() - static_cast<u32>(c.elapsed);
  EXPECT_EQ(CheckTime(MainThread), c.goOn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Search, TimeCheck, testing::ValuesIn(kTimes),
                         [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(TimeCheckModes, PonderAndAnalysisNeverStopOnTime) {
  ResetAll();
  nTimeLeft = 0;
  nStartTicks = GetTickCount() - 100000;
  for (int mode : {ENGINE_PONDERING, ENGINE_ANALYZING}) {
    nEngineMode = mode;
    EXPECT_EQ(CheckTime(MainThread), 1);
  }
  nEngineMode = ENGINE_THINKING;
  EXPECT_EQ(CheckTime(MainThread), 0);
}

TEST(TimeCheckModes, PonderTimeIsNotCharged) {
  ResetAll();
  nEngineMode = ENGINE_THINKING;
  nTimeLeft = 18000;
  nHardLimit = 9000;
  nThinkTime = 1000;
  nStartTicks = GetTickCount() - 50000;
  nPonderTicks = 49500;
  EXPECT_EQ(CheckTime(MainThread), 1);
}

TEST(Aspiration, WindowAroundThePreviousScore) {
  int alpha, beta;
  AspirationWindow(25, alpha, beta);
  EXPECT_EQ(alpha, -15);
  EXPECT_EQ(beta, 65);
  AspirationWindow(32760, alpha, beta);
  EXPECT_EQ(beta, 32768);
  AspirationWindow(-32760, alpha, beta);
  EXPECT_EQ(alpha, -32768);
}

// ---- Search lines -------------------------------------------------------------

void SetRootLine(const std::string& fen, std::initializer_list<const char*> moves) {
  ASSERT_TRUE(SetPosition(fen));
  Board saved = GameBoard;
  u8 savedSide = nSideToMove;
  int savedMoves = nGameMove;
  MainThread.RootPV.nCount = 0;
  for (const char* text : moves) {
    Move move = GameMove(text);
    MainThread.RootPV.aMoves[MainThread.RootPV.nCount++] = move;
    RecordMove(move);
  }
  while (nGameMove > savedMoves) TakeBackMove();
  GameBoard = saved;
  nSideToMove = savedSide;
}

std::string Line(int score, u8 side, const char* mark, int kibitz) {
  StdoutCapture capture;
  PrintSearchLine(MainThread, score, side, mark, kibitz);
  return capture.Finish();
}

const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* kMiddlegameFen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

TEST(SearchLines, Fields) {
  ResetAll();
  SetRootLine(kStart, {"e2e4", "e7e5", "g1f3"});
  nIterDepth = 7;
  MainThread.nNodes = 123456;
  nEngineMode = ENGINE_THINKING;
  nStartTicks = GetTickCount() - 2505;  // 250 centiseconds
  const std::string line = Line(31, WHITE, "", 0);
  EXPECT_EQ(line.substr(0, 9), " 7    31 ");
  // Six characters of centiseconds: 250 or a little more on a busy machine.
  const int centiseconds = std::stoi(line.substr(9, 6));
  EXPECT_GE(centiseconds, 250);
  EXPECT_LT(centiseconds, 400);
  EXPECT_EQ(line.substr(9, 3), "   ");
  EXPECT_EQ(line.substr(15), "    123456 e2e4 e7e5 g1f3 \n");
}

TEST(SearchLines, MarksPonderMoveAndMateCut) {
  ResetAll();
  SetRootLine(kStart, {"e2e4", "e7e5", "g1f3", "b8c6"});
  nIterDepth = 12;
  MainThread.nNodes = 5;
  nStartTicks = GetTickCount();
  nEngineMode = ENGINE_THINKING;
  EXPECT_EQ(Line(-3, WHITE, "?", 0).substr(26), "e2e4? e7e5 g1f3 b8c6 \n");
  EXPECT_EQ(Line(300, WHITE, "!", 0).substr(26), "e2e4! e7e5 g1f3 b8c6 \n");
  // A mate in three plies lists those three moves only.
  EXPECT_EQ(Line(32764, WHITE, "", 0).substr(27), "e2e4 e7e5 g1f3 \n");
  nEngineMode = ENGINE_PONDERING;
  mvPonder = GameMove("d2d4");
  EXPECT_EQ(Line(10, WHITE, "", 0).substr(26), "(d2d4) e2e4 e7e5 g1f3 b8c6 \n");
}

// Scores are the side to move's, in analysis as in play, as every GUI reads
// them; a GUI set up for White's view in analysis can still have it.
TEST(SearchLines, AnalysisShowsTheSideToMovesView) {
  ResetAll();
  SetRootLine("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", {"e7e5"});
  nIterDepth = 3;
  MainThread.nNodes = 9;
  nStartTicks = GetTickCount();
  nEngineMode = ENGINE_ANALYZING;
  EXPECT_EQ(Line(80, BLACK, "", 0).substr(0, 9), " 3    80 ");
  EXPECT_EQ(Line(80, WHITE, "", 0).substr(0, 9), " 3    80 ");
  bAnalysisFromWhite = 1;
  EXPECT_EQ(Line(80, BLACK, "", 0).substr(0, 9), " 3   -80 ");
  EXPECT_EQ(Line(80, WHITE, "", 0).substr(0, 9), " 3    80 ");
  EXPECT_EQ(Line(32764, BLACK, "", 0).substr(0, 11), " 3 -100002 ");  // Black mates in two
  nEngineMode = ENGINE_THINKING;
  EXPECT_EQ(Line(80, BLACK, "", 0).substr(0, 9), " 3    80 ");  // only analysis
  bAnalysisFromWhite = 0;
}

// Mates in the protocol's form: 100000 + N for a mate in N moves, -100000 - N
// when mated in N, whether the search or the tablebases found them.
TEST(SearchLines, MateScoresInTheProtocolsForm) {
  ResetAll();
  SetRootLine(kStart, {"e2e4"});
  nIterDepth = 4;
  nStartTicks = GetTickCount();
  nEngineMode = ENGINE_THINKING;
  const struct {
    int score;
    const char* shown;
  } cases[] = {
      {32766, "100001"},   // mate in one
      {32764, "100002"},   // three plies: two moves
      {32707, "100030"},   // a tablebase mate sixty plies away
      {-32765, "-100001"},  // mated after one move
      {-32767, "-100000"},  // mated now
      {-32707, "-100030"},
      {500, "500"},
      {-2500, "-2500"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> words = SplitWords(Line(c.score, WHITE, "", 0));
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[1], c.shown) << c.score;
  }
}

TEST(SearchLines, PostingOffAndKibitz) {
  ResetAll();
  SetRootLine("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"a1a8"});
  nIterDepth = 2;
  MainThread.nNodes = 40;
  nStartTicks = GetTickCount();
  nEngineMode = ENGINE_THINKING;
  bPost = 0;
  EXPECT_EQ(Line(25, WHITE, "", 1), "");
  bComputerOpponent = 1;
  const std::string kibitz = Line(25, WHITE, "", 1);
  EXPECT_EQ(kibitz.rfind("tellics kibitz  2    25 ", 0), 0u) << kibitz;
  EXPECT_EQ(kibitz.substr(kibitz.size() - 7), "a1a8 \n\n");
  // A root line never kibitzes.
  EXPECT_EQ(Line(25, WHITE, "", 0), "");
  // Mate in one: no announcement; a mate three plies deep announces mate in 1.
  EXPECT_EQ(Line(32766, WHITE, "", 1).find("Mate in"), std::string::npos);
  SetRootLine("k7/8/2K5/8/8/8/8/7R w - - 0 1", {"c6b6", "a8b8", "h1h8"});
  bPost = 0;
  bComputerOpponent = 1;
  nEngineMode = ENGINE_THINKING;
  const std::string mate = Line(32764, WHITE, "", 1);
  const std::string tail = "c6b6 a8b8 h1h8 \n\ntellics kibitz Mate in 1";
  ASSERT_GE(mate.size(), tail.size());
  EXPECT_EQ(mate.substr(mate.size() - tail.size()), tail) << mate;
  bPost = 1;
  bComputerOpponent = 0;
}

// ---- The result a stopped search stands by ----------------------------------------

bool SameLineMoves(const struct Line& a, const struct Line& b) {
  if (a.nCount != b.nCount) return false;
  for (int i = 0; i < a.nCount; ++i) {
    if (!SameMove(a.aMoves[i], b.aMoves[i])) return false;
  }
  return true;
}

// Iterations 1 to `depth` of an analysis from a cleared table; the nodes
// they took.
u32 FinishedIterations(int depth) {
  PrepareThinking(kMiddlegameFen);
  ClearHashTable();
  nEngineMode = ENGINE_ANALYZING;
  nEngineCommand = COMMAND_NONE;
  MainThread.nNodes = 0;
  MainThread.nNodeLimit = 0;
  StdoutCapture quiet;
  for (nIterDepth = 1; nIterDepth <= depth; ++nIterDepth) SearchRoot(nIterDepth);
  return MainThread.nNodes;
}

// Stopped before its first root move is done, an iteration leaves the last
// finished one's depth, score and whole line; stopped after it, its own.
TEST(SearchResults, AStoppedIterationKeepsTheResultItHas) {
  const u32 before = FinishedIterations(5);
  const u32 whole = FinishedIterations(6) - before;
  const SearchResult finished = MainThread.BestResult;
  ASSERT_EQ(finished.nDepth, 6);

  FinishedIterations(5);
  const SearchResult fifth = MainThread.BestResult;
  MainThread.nNodeLimit = MainThread.nNodes + 5;
  {
    StdoutCapture quiet;
    SearchRoot(6);
  }
  EXPECT_EQ(nEngineCommand, COMMAND_MOVE_NOW);
  EXPECT_EQ(MainThread.BestResult.nDepth, 5);
  EXPECT_EQ(MainThread.BestResult.nScore, fifth.nScore);
  EXPECT_TRUE(SameLineMoves(MainThread.BestResult.pv, fifth.pv));
  EXPECT_GE(MainThread.BestResult.pv.nCount, 2);
  EXPECT_TRUE(SameMove(MainThread.mvBest, MainThread.BestResult.pv.aMoves[0]));

  // Nearly the whole sixth iteration: its first move is long done.
  FinishedIterations(5);
  MainThread.nNodeLimit = MainThread.nNodes + whole - whole / 20;
  {
    StdoutCapture quiet;
    SearchRoot(6);
  }
  EXPECT_EQ(nEngineCommand, COMMAND_MOVE_NOW);
  EXPECT_EQ(MainThread.BestResult.nDepth, 6);
  EXPECT_TRUE(SameMove(MainThread.mvBest, MainThread.BestResult.pv.aMoves[0]));
  EXPECT_TRUE(SameLineMoves(MainThread.BestResult.pv, MainThread.RootPV));
  EXPECT_GE(MainThread.BestResult.pv.nCount, 2);
  MainThread.nNodeLimit = 0;
  nEngineCommand = COMMAND_NONE;
}

// A game longer than the record keeps every search inside its arrays.
TEST(SearchCapacity, LongGameSearchesInBounds) {
  PrepareThinking(kStart);
  const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  {
    StdoutCapture quiet;  // the game record announces its repetitions
    for (int i = 0; i < GAME_HISTORY_SIZE + 40; ++i) RecordMove(GameMove(shuffle[i % 4]));
  }
  EXPECT_EQ(nGameMove, GAME_HISTORY_SIZE);
  nEngineMode = ENGINE_ANALYZING;
  StdoutCapture quiet;
  for (int depth = 1; depth <= 4; ++depth) SearchRoot(depth);
  quiet.Finish();
  EXPECT_GT(MainThread.RootPV.nCount, 0);
  EXPECT_EQ(MainThread.nSearchHistory, GAME_HISTORY_SIZE);
}

}  // namespace
