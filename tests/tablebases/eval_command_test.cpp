// The eval command: the tables' verdict where they answer, the static
// evaluation everywhere else.
#include <cstdio>
#include <cstring>
#include <ostream>

#include "boundary_fixture.h"
#include "engine/console.h"
#include "engine/xboard/protocol.h"
#include "eval/eval.h"

namespace {

using gtb_double::Call;
using gtb_double::Fn;

// eval writes the position with both move counters 0.
std::string ShownFen(const std::string& fen) {
  size_t cut = fen.size();
  for (int blanks = 0; blanks < 2; ++blanks) cut = fen.rfind(' ', cut - 1);
  return fen.substr(0, cut) + " 0 0";
}

std::string EvalLine(const std::string& fen, int value, u32 sig) {
  char line[256];
  std::snprintf(line, sizeof line, "static evaluation of %s = %d, sig = %08X\n", fen.c_str(), value, sig);
  return line;
}

class TablebaseEvalCommandTest : public TablebaseBoundary {
 protected:
  std::string RunEval() {
    std::snprintf(szInputLine, sizeof szInputLine, "eval\n");
    std::snprintf(szCommand, sizeof szCommand, "eval");
    StdoutCapture capture;
    HandleCommand();
    return capture.Finish();
  }
  // The evaluation of the game position with the full window, as the search
  // would see it at its root.
  int StaticValue() {
    EvalState& state = MainThread.Eval;
    state.bPawnsChanged = 1;
    return Evaluate(state, GameBoard, nSideToMove, -INFINITE_SCORE, INFINITE_SCORE);
  }
};

struct EvalCase {
  const char* name;
  const char* fen;
  int tables;
  gtb_double::Answer answer;
  bool fromTables;
  int tableValue;
};
void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

class TablebaseEvalValue : public TablebaseEvalCommandTest, public testing::WithParamInterface<EvalCase> {};

TEST_P(TablebaseEvalValue, TablesWhereTheyAnswerStaticElsewhere) {
  const EvalCase& c = GetParam();
  ASSERT_TRUE(Position(c.fen));
  bTablebases = c.tables;
  gtb_double::SetDefault(c.answer);
  const int staticValue = StaticValue();
  const u32 sig = ComputeSignature(GameBoard, nSideToMove);

  const std::string out = RunEval();
  EXPECT_EQ(out, EvalLine(ShownFen(c.fen), c.fromTables ? c.tableValue : staticValue, sig));

  const std::vector<Call> probes = gtb_double::Probes();
  const bool asks = c.tables && PieceTotal(GameBoard) <= 5;
  ASSERT_EQ(probes.size(), asks ? 1u : 0u);
  if (asks) {
    EXPECT_EQ(probes[0].fn, Fn::ProbeHard);
    EXPECT_EQ(gtb_double::KeyOf(probes[0]), gtb_double::KeyOfFen(c.fen));
  }
}

const EvalCase kEvalCases[] = {
    {"WhiteToMoveWins", "8/8/3k4/3p4/3P4/3K4/8/7R w - - 0 1", 1, Found(tb_WMATE, 12), true, 32767 - 12},
    {"BlackToMoveLoses", "8/8/3k4/3p4/3P4/3K4/8/7R b - - 0 1", 1, Found(tb_WMATE, 12), true, 12 - 32767},
    {"Drawn", "8/8/8/4k3/8/8/8/K6R b - - 0 1", 1, Found(tb_DRAW, 3), true, 0},
    {"NoAnswer", "8/8/3k4/3p4/3P4/3K4/8/7R w - - 0 1", 1, NotFound(tb_DRAW), false, 0},
    {"SixPieces", "8/8/3k4/3p4/3P4/3K4/8/n6R w - - 0 1", 1, Found(tb_DRAW), false, 0},
    {"WithoutTables", "8/8/3k4/3p4/3P4/3K4/8/7R w - - 0 1", 0, Found(tb_DRAW), false, 0},
};

INSTANTIATE_TEST_SUITE_P(Positions, TablebaseEvalValue, testing::ValuesIn(kEvalCases),
                         [](const testing::TestParamInfo<EvalCase>& info) { return info.param.name; });

// Endings the evaluation calls drawn by material alone, or by its king and
// pawn rule, are scored 0 only while no tables can be asked; with tables
// usable but silent on the position, eval shows an ordinary evaluation.
TEST_F(TablebaseEvalCommandTest, DrawRulesOnlyWithoutTables) {
  const char* fens[] = {
      "8/8/2k5/8/8/2b5/8/R3K3 w - - 0 1",   // rook against bishop
      "8/8/2k5/8/8/2r5/8/R2BK3 w - - 0 1",  // rook and bishop against rook
      "8/3k4/8/4K3/4P3/8/8/8 b - - 0 1",    // king and pawn, opposition held
  };
  for (const char* fen : fens) {
    for (int tables = 0; tables <= 1; ++tables) {
      ASSERT_TRUE(Position(fen));
      bTablebases = tables;
      gtb_double::Reset();
      gtb_double::SetDefault(NotFound(tb_WMATE, 1));
      const int staticValue = StaticValue();
      EXPECT_EQ(RunEval(), EvalLine(ShownFen(fen), staticValue, ComputeSignature(GameBoard, nSideToMove)));
      if (tables) {
        EXPECT_NE(staticValue, 0) << fen;
      } else {
        EXPECT_EQ(staticValue, 0) << fen;
      }
    }
  }
}

}  // namespace
