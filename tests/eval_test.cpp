// The static evaluation: hand-scored positions, the draw and endgame rules,
// the window handling, the pawn tables kept between calls, and colour
// symmetry.
//
// Hand scores are from White's side and follow the evaluation's order:
// material, then the board scan (square tables, rook files, minor pieces,
// pawn structure), then the kings and the general terms. Square-table
// values are quoted as "table[rank]" from White's side of the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "eval/eval.h"
#include "tablebases/tablebases.h"
#include "test_support.h"

namespace {

constexpr int FULL = 32768;

// The evaluation's own tables, as a search thread keeps them.
EvalState State;
i32 (&PawnRear)[2][10] = State.PawnRear;

// The game position, about to be evaluated as the eval command does.
void Load(const std::string& fen) {
  ASSERT_TRUE(SetPosition(fen)) << fen;
  State.bPawnsChanged = 1;
}

int Evaluate(int alpha, int beta) { return Evaluate(State, GameBoard, nSideToMove, alpha, beta); }

int EvaluateFen(const std::string& fen, int alpha = -FULL, int beta = FULL) {
  Load(fen);
  return Evaluate(alpha, beta);
}

// The same position with the colours exchanged: ranks flipped, piece colours
// swapped, the other side to move and the castling rights swapped.
std::string MirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castle, ep, rest;
  in >> placement >> side >> castle >> ep;
  std::getline(in, rest);

  std::string ranks[8];
  int n = 0;
  std::istringstream rows(placement);
  for (std::string row; std::getline(rows, row, '/');) ranks[n++] = row;
  std::string mirrored;
  for (int i = n - 1; i >= 0; --i) {
    for (char& c : ranks[i]) {
      if (std::isalpha(static_cast<unsigned char>(c))) {
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
      }
    }
    mirrored += ranks[i] + (i ? "/" : "");
  }

  std::string rights;
  for (const char c : std::string("KQkq")) {
    const char from = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                  : static_cast<char>(std::toupper(c));
    if (castle.find(from) != std::string::npos) rights += c;
  }
  if (rights.empty()) rights = "-";
  if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
  return mirrored + (side == "w" ? " b " : " w ") + rights + " " + ep + rest;
}

class EvalTest : public testing::Test {
 protected:
  void SetUp() override {
    savedTablebases_ = bTablebases;
    bTablebases = 0;
  }
  void TearDown() override { bTablebases = savedTablebases_; }

 private:
  int savedTablebases_ = 0;
};

TEST_F(EvalTest, MirrorFenExchangesTheColours) {
  EXPECT_EQ(MirrorFen("r3k2r/8/8/3pP3/8/8/8/R3K3 w Qkq d6 0 20"),
            "r3k3/8/8/8/3Pp3/8/8/R3K2R b KQq d3 0 20");
}

// ---- Hand-scored positions ---------------------------------------------------

struct ScoreCase {
  const char* fen;
  int tablebases;  // value of bTablebases during the evaluation
  int expected;    // for the side to move, full window
};

class EvalScores : public EvalTest, public testing::WithParamInterface<ScoreCase> {};

// Each case also checks its colour-mirrored twin, so every rule is exercised
// for both colours.
TEST_P(EvalScores, MatchesHandScore) {
  const ScoreCase& c = GetParam();
  bTablebases = c.tablebases;
  EXPECT_EQ(EvaluateFen(c.fen), c.expected) << c.fen;
  EXPECT_EQ(EvaluateFen(MirrorFen(c.fen)), c.expected) << MirrorFen(c.fen);
}

const ScoreCase kScoreCases[] = {
    // Every term cancels; all castling rights are present, so no king is
    // left in the centre.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0, 0},
    // White has lost both castling rights with queens on: king in the centre -40.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w kq - 0 1", 0, -40},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b kq - 0 1", 0, 40},
    // Without queens the king in the centre is no danger.
    {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w kq - 0 1", 0, 0},
    // One right left is enough.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kkq - 0 1", 0, 0},
    // Black's c8 bishop gone: +320 material, -15 its bishop[8] value no longer
    // counted against White, +30 since only White keeps the bishop pair.
    {"rn1qkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 335},

    // Material draws without tablebases.
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
    {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0},
    {"4k3/8/8/8/8/8/8/2N1K3 w - - 0 1", 0, 0},
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 0, 0},
    {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0},
    {"4k2r/8/8/8/8/8/8/R3KB2 w - - 0 1", 0, 0},
    // The same with tablebases usable: scored normally.
    // Kd4 king-end[4] +12, black Ka1 0; -75 +75 for no pawns on either side.
    {"8/8/8/8/3K4/8/8/k7 w - - 0 1", 1, 12},
    // 500-320; rook a1 open file +30; Bc8 scores bishop[1] -15 for Black: +15.
    {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", 1, 225},
    // 820-500; both rooks on open files cancel; Bf1 bishop[1] -15.
    {"4k2r/8/8/8/8/8/8/R3KB2 w - - 0 1", 1, 305},
    // A lone knight or two knights still cannot win: the side ahead gets 0.
    {"4k3/8/8/8/8/8/8/2N1K3 w - - 0 1", 1, 0},
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 1, 0},

    // K+B+N v K is no draw: 640, Bc1 bishop[1] -15, Ng1 knight[1] -8.
    {"4k3/8/8/8/8/8/8/2B1K1N1 w - - 0 1", 0, 617},
    // K+B v K+P with the bishop ahead: its 320 cannot win.
    {"4k3/p7/8/8/8/8/8/2B1K3 w - - 0 1", 0, 0},
    // K+R v K+P: 400; a7 isolated +7 and passed on its 2nd rank -10; rook
    // on the half-open a-file +10; White has no pawns -75.
    {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", 0, 332},

    // Rook pawn with the wrong bishop (Be3 is dark, a8 light), bare king
    // beside the corner: drawn, also with tablebases usable.
    {"8/1k6/8/P7/8/4B3/8/4K3 w - - 0 1", 0, 0},
    {"8/1k6/8/P7/8/4B3/8/4K3 w - - 0 1", 1, 0},
    // The bare king two steps from the corner is too far: 420; a5 +5 -7
    // +40; Be3 bishop[3] +8; Kc6 king-end[6] +4 against Black; +75.
    {"8/8/2k5/P7/8/4B3/8/4K3 w - - 0 1", 0, 537},
    // The right bishop (d3 is light): 420; a5 pawn[5] +5, isolated -7,
    // passed on the 5th +40; Bd3 bishop[3] +8; black Kb7 king-end[7] +1
    // against Black; Black has no pawns +75.
    {"8/1k6/8/P7/8/3B4/8/4K3 w - - 0 1", 0, 540},

    // Two passed pawns on the e-file, one bonus: 200; e5 +20 -7 +40 (front
    // pawn only); e3 +10 -7; Black has no pawns +75; doubled -20.
    {"4k3/8/8/4P3/8/4P3/8/4K3 w - - 0 1", 0, 311},
    // On the 7th and 6th ranks: only e7 earns, 110. 200; e7 +30 -7 +110;
    // e6 +25 -7; Black has no pawns +75; doubled -20.
    {"k7/4P3/4P3/8/8/8/8/4K3 w - - 0 1", 0, 406},
    // A pawn level on the next file does not stop a passed pawn: both pass.
    // Black d5 isolated, 4th rank from its side: -(15 - 7 + 30); white e5
    // +20 - 7 + 40.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 0, 15},
    // Tripled: 300; e5 +20 -7 +40; e4 +15 -7; e3 +10 -7; +75; tripled -50.
    {"4k3/8/8/4P3/4P3/4P3/8/4K3 w - - 0 1", 0, 389},
    // Tripled facing an enemy pawn: 200; e7 isolated +7; the three white
    // pawns +13 +8 +3, none passed; tripled against an enemy pawn -70.
    {"4k3/4p3/8/4P3/4P3/4P3/8/4K3 w - - 0 1", 0, 161},
    // Rook behind the passed pawn: 600; e5 +20 -7 +40 +30; Black has no
    // pawns +75.
    {"4k3/8/8/4P3/8/8/8/4RK2 w - - 0 1", 0, 758},
    // A queen behind it counts as a rook does: 1050; e5 +20 -7 +40 +30; +75.
    {"4k3/8/8/4P3/8/8/8/4QK2 w - - 0 1", 0, 1208},
    // The king between rook and pawn: no +30; Ke2 king-end[2] +4.
    {"4k3/8/8/4P3/8/8/4K3/4R3 w - - 0 1", 0, 732},

    // d3 shuts in the f1 bishop -30: 420; d3 +10 -7 +20 (passed); Bf1 -15;
    // +75 for Black's missing pawns.
    {"4k3/8/8/8/8/3P4/8/4KB2 w - - 0 1", 0, 473},
    // Ne3 in front of e2 -30: 420; knight[3] +10; e2 isolated -7, passed on
    // its 2nd rank +10; +75.
    {"4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", 0, 478},

    // Knight outpost on d5, defended by e4, no black pawn on c6/e6/c7/e7:
    // 320; a7 +7 -10; Nd5 knight[5] +12, outpost[5] +12; e4 +15 -7 +30.
    {"6k1/p7/8/3N4/4P3/8/8/6K1 w - - 0 1", 0, 379},
    // A black pawn on c7 can chase it away: no outpost bonus.
    {"6k1/2p5/8/3N4/4P3/8/8/6K1 w - - 0 1", 0, 367},

    // Doubled white pawns on a file with a black pawn: 100; e7 isolated +7;
    // e3 +10 -7; e2 -7; doubled against an enemy pawn -40.
    {"4k3/4p3/8/8/8/4P3/4P3/4K3 w - - 0 1", 0, 63},

    // Rook on an open file: 500; a7 and a2 both isolated, cancel; Re1 on the
    // open e-file where the black king stands +50.
    {"4k3/p7/8/8/8/8/P7/4R1K1 w - - 0 1", 0, 550},
    {"3k4/p7/8/8/8/8/P7/4R1K1 w - - 0 1", 0, 530},
    // The white king on the file counts as well (Ke2 king-end[2] +4).
    {"3k4/p7/8/8/8/8/P3K3/4R3 w - - 0 1", 0, 554},

    // Black's pieces are worth exactly 1320: the white king already uses the
    // endgame table (Kd4 king-end[4] +12). -1320; both rooks on open files
    // -60; Bc1 bishop[8] -10 for Black: +10.
    {"r3k2r/8/8/8/3K4/8/8/2b5 w - - 0 1", 0, -1358},

    // King and rook against king: 500, Re1 on the open file of the black king
    // +50; kings 7 apart: +20-70; black Ke8 on the edge: lone[8] -60, +60.
    {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", 0, 560},

    // King and pawn against king: 100; e4 +15 -7 +30; Ke5 king-end[5] +15;
    // black Ke7 king-end[2] +4 for Black; the rules call it won: +500.
    {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 0, 649},
    {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", 0, -649},
    // Black king d7: won with White to move, drawn with Black to move.
    {"8/3k4/8/4K3/4P3/8/8/8 w - - 0 1", 0, 649},
    {"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", 0, 0},
    // Ke6, Pe5: 100; e5 +20 -7 +40; Ke6 king-end[6] +12; +500.
    {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", 0, -665},
    {"3k4/8/4K3/4P3/8/8/8/8 b - - 0 1", 0, -665},
};

INSTANTIATE_TEST_SUITE_P(Positions, EvalScores, testing::ValuesIn(kScoreCases));

// ---- The window ----------------------------------------------------------------

struct WindowCase {
  const char* fen;
  int tablebases;
  int alpha;
  int beta;
  int expected;
};

class EvalWindow : public EvalTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(EvalWindow, ResultFitsTheWindow) {
  const WindowCase& c = GetParam();
  bTablebases = c.tablebases;
  EXPECT_EQ(EvaluateFen(c.fen, c.alpha, c.beta), c.expected)
      << c.fen << " window " << c.alpha << ", " << c.beta;
}

const WindowCase kWindowCases[] = {
    // Fail hard: the even start position against windows that miss 0.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 10, 20, 10},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, -20, -10, -10},
    // A recognised draw is exactly 0 even when 0 lies outside the window.
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 1, 100, 0},
    {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, -300, -50, 0},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 900, 949, 0},
    {"4k3/8/8/8/8/8/8/2N1K3 b - - 0 1", 0, -949, -900, 0},
    {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 700, 800, 0},
    {"8/1k6/8/P7/8/4B3/8/4K3 w - - 0 1", 0, 1000, 1100, 0},
    {"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", 0, -200, -100, 0},
    // The cheap material test comes first: bare kings 1000 below alpha never
    // reach the draw rules, and the bound is as good an answer there.
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 1000, 2000, 1000},
    // Likewise the late exit before the three-piece rules: the drawn KPK
    // position scores -138 for Black after the scan, over 500 below alpha.
    {"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", 0, 400, 500, 400},
    // Three queens up: material alone decides.
    {"4k3/8/8/8/8/8/8/QQQ1K3 w - - 0 1", 0, -100, 100, 100},
    {"4k3/8/8/8/8/8/8/QQQ1K3 b - - 0 1", 0, -100, 100, -100},
};

INSTANTIATE_TEST_SUITE_P(Windows, EvalWindow, testing::ValuesIn(kWindowCases));

TEST_F(EvalTest, EarlyLazyExitLeavesTheEvaluationStateAlone) {
  for (const char* side : {"w", "b"}) {
    Load(std::string("4k3/pppp4/8/8/8/8/PPPP4/QQQ1K3 ") + side + " - - 0 1");
    i32 rear[2][10];
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 10; ++i) rear[c][i] = PawnRear[c][i] = 40 + i;
    }
    const int bound = Evaluate(-100, 100);
    EXPECT_EQ(bound, std::string(side) == "w" ? 100 : -100);
    EXPECT_EQ(State.bPawnsChanged, 1);
    EXPECT_EQ(std::memcmp(rear, PawnRear, sizeof rear), 0);
  }
}

// ---- Pawn tables and piece counts ---------------------------------------------

TEST_F(EvalTest, PawnTablesHoldTheRearmostPawnOfEachFile) {
  // White a2 b3 c2 d4 d2 f2, Black a7 b7 c7 c6 f7.
  Load("4k3/ppp2p2/2p5/8/3P4/1P6/P1PP1P2/4K3 w - - 0 1");
  Evaluate(-FULL, FULL);
  const i32 white[10] = {0, 6, 5, 6, 6, 0, 6, 0, 0, 0};
  const i32 black[10] = {7, 1, 1, 1, 7, 7, 1, 7, 7, 7};
  EXPECT_EQ(std::memcmp(PawnRear[0], white, sizeof white), 0);
  EXPECT_EQ(std::memcmp(PawnRear[1], black, sizeof black), 0);
  EXPECT_EQ(State.bPawnsChanged, 0);
}

TEST_F(EvalTest, PawnTablesAreRebuiltOnlyWhenPawnsChanged) {
  const char* before = "4k3/8/8/4P3/8/8/8/4RK2 w - - 0 1";
  const char* after = "4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1";
  const int fresh = EvaluateFen(after);
  EvaluateFen(before);
  i32 rear[2][10];
  std::memcpy(rear, PawnRear, sizeof rear);

  // The pawn has moved but nobody said so: the old tables stay in use.
  Load(after);
  State.bPawnsChanged = 0;
  Evaluate(-FULL, FULL);
  EXPECT_EQ(std::memcmp(rear, PawnRear, sizeof rear), 0);

  State.bPawnsChanged = 1;
  EXPECT_EQ(Evaluate(-FULL, FULL), fresh);
  EXPECT_EQ(PawnRear[0][5], 4);
}

// ---- King and pawn against king --------------------------------------------------

TEST(EvalKingDistance, CountsKingSteps) {
  struct Case {
    int a, b, steps;
  } const cases[] = {
      {SQ_A1, SQ_H8, 7}, {0x44, 0x44, 0}, {SQ_A8, 0x11, 1}, {SQ_E1, SQ_E8, 7}, {0x52, 0x45, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KingDistance(c.a, c.b), c.steps) << c.a << "-" << c.b;
    EXPECT_EQ(KingDistance(c.b, c.a), c.steps);
  }
}

TEST(EvalKpkOpposition, StrongSideWinsTheOpposition) {
  constexpr int E5 = 0x34, E7 = 0x14, D7 = 0x13, E6 = 0x24, C8 = 0x02, E3 = 0x54, E8 = 0x04;
  struct Case {
    int strong, weak, toMove, expected;
  } const cases[] = {
      {E5, E7, 0, 1},  // rank and file distances 2 and 0, both even
      {E5, D7, 0, 0},  // file distance odd: the defender holds the opposition
      {E5, D7, 1, 1},  // ...unless the strong side is to move
      {E5, E6, 0, 1},  // kings on neighbouring ranks
      {0x44, C8, 0, 1},
      {E3, E8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KpkOpposition(c.strong, c.weak, c.toMove), c.expected) << c.strong << " " << c.weak;
  }
}

struct KpkCase {
  const char* fen;
  int verdict;
};

class EvalKpk : public EvalTest, public testing::WithParamInterface<KpkCase> {};

TEST_P(EvalKpk, GivesTheRuleVerdict) {
  const KpkCase& c = GetParam();
  Load(c.fen);
  EXPECT_EQ(EvaluateKpk(GameBoard, nSideToMove, SqKing(GameBoard, 0), SqKing(GameBoard, 1)), c.verdict) << c.fen;
  // The same rule for the other colour.
  const int mirrored = c.verdict == WHITE ? BLACK : c.verdict;
  Load(MirrorFen(c.fen));
  EXPECT_EQ(EvaluateKpk(GameBoard, nSideToMove, SqKing(GameBoard, 0), SqKing(GameBoard, 1)), mirrored)
      << MirrorFen(c.fen);
}

const KpkCase kKpkCases[] = {
    // King directly in front, opposition rule: even distances win either way.
    {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", WHITE},
    {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", WHITE},
    {"8/3k4/8/4K3/4P3/8/8/8 w - - 0 1", WHITE},
    {"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", 0},
    // On the sixth rank and nearer the pawn: won before the opposition is asked.
    {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", WHITE},
    {"3k4/8/4K3/4P3/8/8/8/8 b - - 0 1", WHITE},
    // Sixth rank but the defender is as near the pawn: the opposition decides.
    {"8/8/4K3/4P3/5k2/8/8/8 w - - 0 1", WHITE},
    {"8/8/4K3/4P3/5k2/8/8/8 b - - 0 1", 0},
    // Two squares ahead of the pawn.
    {"4k3/8/8/4K3/8/4P3/8/8 b - - 0 1", WHITE},
    // A pawn at home with its king beside it: no verdict.
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", -1},
    {"4k3/8/8/8/8/8/4P3/3K4 b - - 0 1", -1},
    // Rook pawn: the king beside the file and nearer the corner wins...
    {"8/8/8/8/8/P7/1K6/6k1 w - - 0 1", WHITE},
    // ...but not on the pawn's own file, nor when the defender is as near.
    {"8/8/8/8/8/P7/K7/6k1 w - - 0 1", 0},
    {"8/8/8/8/8/P7/1K4k1/8 w - - 0 1", 0},
    // Anything else is a draw.
    {"4k3/8/8/8/4P3/8/3K4/8 w - - 0 1", 0},
    // No pawn at all.
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", -1},
};

INSTANTIATE_TEST_SUITE_P(Positions, EvalKpk, testing::ValuesIn(kKpkCases));

// ---- Colour symmetry -------------------------------------------------------------

class EvalSymmetry : public EvalTest, public testing::WithParamInterface<const char*> {};

TEST_P(EvalSymmetry, MirroredPositionScoresTheSame) {
  const std::string fen = GetParam();
  for (const int tablebases : {0, 1}) {
    bTablebases = tablebases;
    EXPECT_EQ(EvaluateFen(fen), EvaluateFen(MirrorFen(fen))) << fen << " tablebases " << tablebases;
  }
}

const char* const kSymmetryPositions[] = {
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "rn1qkbnr/ppp2ppp/3pp3/8/8/3PP3/PPP2PPP/RNBQKBNR w KQkq - 0 4",
    "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3",
    "2r3k1/1R3ppp/8/3N4/8/2B5/5PPP/6K1 b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/pp3p2/2p5/3P4/1P1P4/8/P4PPP/4K3 w - - 0 1",
    "4k3/4p3/4P3/8/4P3/4P3/8/4K3 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
    "6k1/p7/8/3N4/4P3/8/8/6K1 w - - 0 1",
    "4k3/8/8/4P3/8/8/8/4QK2 b - - 0 1",
    "8/1k6/8/P7/8/4B3/8/4K3 w - - 0 1",
    "8/1k6/8/P6P/8/2B5/8/4K3 b - - 0 1",
    "8/3k4/8/4K3/4P3/8/8/8 b - - 0 1",
    "8/8/8/3k4/8/8/8/R3K3 w - - 0 1",
    "8/8/8/8/2k5/8/8/K2Q4 b - - 0 1",
    "4k3/8/8/8/8/8/8/1N2KB2 w - - 0 1",
    "r3k2r/8/8/8/3K4/8/8/2b5 w - - 0 1",
};

INSTANTIATE_TEST_SUITE_P(Positions, EvalSymmetry, testing::ValuesIn(kSymmetryPositions));

}  // namespace
