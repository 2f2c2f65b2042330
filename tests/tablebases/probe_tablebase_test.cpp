// Probing the search board: the position handed to the library, and the
// library's verdict turned into a score for the side to move.
#include <ostream>

#include "boundary_fixture.h"

namespace {

using gtb_double::Call;
using gtb_double::Fn;

// Checks the probe alone, without the search: each test loads a FEN, calls ProbeTablebase on the
// game board and compares the score, the printed text or the calls recorded by the double.
class TablebaseProbeTest : public TablebaseBoundary {
 protected:
  // The search board holds `fen`; the probe's result and what it printed.
  int Probe(const std::string& fen, int cacheOnly, std::string* printed = nullptr) {
    // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. A rejected
    // FEN is therefore reported, but the probe below still runs.
    EXPECT_TRUE(Position(fen)) << fen;
    // Capturing starts after the position is set, so `printed` holds only what the probe itself
    // writes.
    StdoutCapture capture;
    const int v = ProbeTablebase(GameBoard, nSideToMove, cacheOnly);
    const std::string out = capture.Finish();
    if (printed) *printed = out;
    return v;
  }
};

// ---- The position as the library sees it --------------------------------------

struct ListCase {
  const char* fen;
  unsigned side;
  // Squares and pieces are parallel lists: whitePieces[i] stands on whiteSquares[i].
  std::vector<unsigned> whiteSquares, whitePieces, blackSquares, blackPieces;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.fen; }

class TablebaseProbeLists : public TablebaseProbeTest, public testing::WithParamInterface<ListCase> {};

TEST_P(TablebaseProbeLists, FollowBoardOrderWithoutCastlingOrEnPassant) {
  const ListCase& c = GetParam();
  // The score is ignored here; only the recorded call matters.
  Probe(c.fen, 0);
  const std::vector<Call> probes = gtb_double::Probes();
  // Must be an ASSERT, since probes[0] is read next.
  ASSERT_EQ(probes.size(), 1u);
  const Call& p = probes[0];
  EXPECT_EQ(p.side, c.side);
  // 64 is one past h8 (63), so it names no square and means that no en-passant capture is
  // possible.
  EXPECT_EQ(p.epSquare, 64u);
  EXPECT_EQ(p.castles, 0u);
  // The recorded lists leave out their end markers, so this flag is the only check that the probe
  // wrote both of them.
  EXPECT_TRUE(p.terminated);
  // Compared element by element, so order counts. KeyOf sorts the pieces and would hide a change
  // of order.
  EXPECT_EQ(p.whiteSquares, c.whiteSquares);
  EXPECT_EQ(p.whitePieces, c.whitePieces);
  EXPECT_EQ(p.blackSquares, c.blackSquares);
  EXPECT_EQ(p.blackPieces, c.blackPieces);
}

// Lists run from a8 to h1, rank by rank; a1 is square 0 and h8 square 63.
const ListCase kListCases[] = {
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0, {tb_E2, tb_E1}, {tb_PAWN, tb_KING}, {tb_E8}, {tb_KING}},
    {"8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1",
     1,
     {tb_C2, tb_E2, tb_E1},
     {tb_PAWN, tb_PAWN, tb_KING},
     {tb_D7, tb_D6},
     {tb_PAWN, tb_KING}},
    // Castling rights on the board are not passed on.
    {"r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1", 0, {tb_E1, tb_H1}, {tb_KING, tb_ROOK}, {tb_A8, tb_E8}, {tb_ROOK, tb_KING}},
    // Nor is an en-passant square.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, {tb_E5, tb_E1}, {tb_PAWN, tb_KING}, {tb_E8, tb_D5}, {tb_KING, tb_PAWN}},
    {"n3k3/8/8/8/3q4/8/8/1RB1K3 b - - 0 1",
     1,
     {tb_B1, tb_C1, tb_E1},
     {tb_ROOK, tb_BISHOP, tb_KING},
     {tb_A8, tb_E8, tb_D4},
     {tb_KNIGHT, tb_KING, tb_QUEEN}},
    {"7K/8/8/8/8/8/1k6/7Q w - - 0 1", 0, {tb_H8, tb_H1}, {tb_KING, tb_QUEEN}, {tb_B2}, {tb_KING}},
};

INSTANTIATE_TEST_SUITE_P(Positions, TablebaseProbeLists, testing::ValuesIn(kListCases));

// ---- The verdict as a score ------------------------------------------------------

struct ScoreCase {
  const char* name;
  const char* fen;
  gtb_double::Answer answer;
  // A win is 32767 minus the plies, a loss is the plies minus 32767, and a draw is 0 whatever the
  // plies. 1 means that no usable answer came back.
  int expected;
  const char* printed;
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class TablebaseProbeScores : public TablebaseProbeTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(TablebaseProbeScores, FromTheSideToMove) {
  const ScoreCase& c = GetParam();
  gtb_double::SetDefault(c.answer);
  std::string printed;
  EXPECT_EQ(Probe(c.fen, 0, &printed), c.expected);
  EXPECT_EQ(printed, c.printed);
}

// Both positions have the same placement and differ only in the side to move, so one verdict must
// give opposite signs: tb_WMATE in 43 is 32724 for White and -32724 for Black.
constexpr const char* kWhiteToMove = "8/8/3k4/3p4/3P4/3K4/8/7R w - - 0 1";
constexpr const char* kBlackToMove = "8/8/3k4/3p4/3P4/3K4/8/7R b - - 0 1";
// Here the message is only printed and the probe still returns 1; the same message during the
// self-test at start ends the program.
constexpr const char* kFatal = "FATAL ERROR, This should never be reached\n";

const ScoreCase kScoreCases[] = {
    {"WhiteMatesWhiteToMove", kWhiteToMove, Found(tb_WMATE, 43), 32767 - 43, ""},
    {"WhiteMatesBlackToMove", kBlackToMove, Found(tb_WMATE, 43), 43 - 32767, ""},
    {"BlackMatesBlackToMove", kBlackToMove, Found(tb_BMATE, 10), 32767 - 10, ""},
    {"BlackMatesWhiteToMove", kWhiteToMove, Found(tb_BMATE, 7), -32760, ""},
    {"DrawWhiteToMove", kWhiteToMove, Found(tb_DRAW, 30), 0, ""},
    {"DrawBlackToMove", kBlackToMove, Found(tb_DRAW), 0, ""},
    {"NoAnswer", kWhiteToMove, NotFound(tb_WMATE, 5), 1, ""},
    {"Forbidden", kWhiteToMove, Found(tb_FORBID, 5), 1, kFatal},
    {"Unknown", kBlackToMove, Found(tb_UNKNOWN), 1, kFatal},
};

INSTANTIATE_TEST_SUITE_P(Answers, TablebaseProbeScores, testing::ValuesIn(kScoreCases),
                         [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

// ---- Cache-only and full probes -------------------------------------------------

TEST_F(TablebaseProbeTest, CacheOnlyFlagChoosesTheSoftProbe) {
  // Any nonzero flag, negative ones included, selects the soft probe.
  const struct {
    int cacheOnly;
    Fn fn;
  } cases[] = {{0, Fn::ProbeHard}, {1, Fn::ProbeSoft}, {2, Fn::ProbeSoft}, {-1, Fn::ProbeSoft}};
  for (const auto& c : cases) {
    // Reset drops the answers along with the calls, so the default has to be set again in each
    // round.
    gtb_double::Reset();
    gtb_double::SetDefault(Found(tb_WMATE, 9));
    EXPECT_EQ(Probe(kWhiteToMove, c.cacheOnly), 32767 - 9) << c.cacheOnly;
    // Compares the whole call list, so a soft probe followed by a hard one would fail.
    EXPECT_EQ(gtb_double::Functions(), std::vector<Fn>{c.fn}) << c.cacheOnly;
  }
}

// A soft miss scores 1, just like a position that is not found. The hard probe ignores the miss
// setting and returns 12 - 32767 = -32755.
TEST_F(TablebaseProbeTest, CacheMissIsNoAnswer) {
  gtb_double::SetDefault(Found(tb_BMATE, 12));
  gtb_double::SetSoftProbesMiss(true);
  EXPECT_EQ(Probe(kWhiteToMove, 1), 1);
  EXPECT_EQ(Probe(kWhiteToMove, 0), 12 - 32767);
}

TEST_F(TablebaseProbeTest, WithoutTablesNothingIsAsked) {
  bTablebases = 0;
  gtb_double::SetDefault(Found(tb_DRAW));
  // -1 means the tables are off, as distinct from 1 for no answer. The draw set above would show
  // up as 0 if the library were asked.
  EXPECT_EQ(Probe(kWhiteToMove, 0), -1);
  EXPECT_EQ(Probe(kWhiteToMove, 1), -1);
  EXPECT_TRUE(gtb_double::Calls().empty());
}

}  // namespace
