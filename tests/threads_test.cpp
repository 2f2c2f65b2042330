// The engine searching with several threads, driven as GUIs drive it: every
// way a search can start and end, in both protocols, with the moves and lines
// it sends still legal and the engine answering at once afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_process.h"
#include "output_text.h"
#include "position/board.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace threads_protocols {
namespace {

// A game followed move by move with the engine's own generator.
struct Game {
  explicit Game(const std::string& fen) {
    int fullMove = 1;
    valid = ParseFen(fen.c_str(), board, side, fullMove) == 0;
    InCheckCell(board) = static_cast<u8>(InCheck(board, side));
  }
  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  std::vector<std::string> LegalMoves() {
    Move list[MAX_MOVES];
    u16 count = 0;
    GenerateMoves(board, list, count, side, 0);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
      char own[16];
      texts.push_back(Lower(MoveToText(own, list[i], 0)));
    }
    return texts;
  }
  bool Play(const std::string& text) {
    Move list[MAX_MOVES];
    u16 count = 0;
    GenerateMoves(board, list, count, side, 0);
    for (int i = 0; i < count; ++i) {
      char own[16];
      if (Lower(MoveToText(own, list[i], 0)) != Lower(text)) continue;
      MakeMove(list[i], board);
      side ^= COLOR_MASK;
      return true;
    }
    return false;
  }
  Board board{};
  u8 side = WHITE;
  bool valid = false;
};

// True when every move of `moves` is legal in turn from `fen`.
bool LegalLine(const std::string& fen, const std::vector<std::string>& moves) {
  Game game(fen);
  if (!game.valid) return false;
  for (const std::string& move : moves) {
    if (!game.Play(move)) return false;
  }
  return true;
}

const char* kThreadsMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
const char* kThreadsMateInTwo = "k7/8/2K5/8/8/8/8/7R w - - 0 1";
const char* kThreadsOneLegalMove = "7k/8/8/8/8/8/6q1/7K w - - 0 1";
const char* kThreadsMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";

struct UciThreadCase {
  const char* name;
  const char* fen;
  const char* go;
  const char* after;  // sent once the search has begun ("" for nothing)
  int nAfterMs;       // how long after the go
};

const UciThreadCase kUciCases[] = {
    {"Depth", kThreadsMiddlegame, "go depth 9", "", 0},
    {"Nodes", kThreadsMiddlegame, "go nodes 300000", "", 0},
    {"Movetime", kThreadsMiddlegame, "go movetime 400", "", 0},
    {"Clock", kThreadsMiddlegame, "go wtime 3000 btime 3000 winc 100 binc 100", "", 0},
    {"InfiniteThenStop", kThreadsMiddlegame, "go infinite", "stop", 600},
    {"PonderThenPonderhit", kThreadsMiddlegame, "go ponder wtime 2000 btime 2000", "ponderhit", 400},
    {"PonderThenStop", kThreadsMiddlegame, "go ponder wtime 2000 btime 2000", "stop", 400},
    {"InfiniteToTheDepthLimit", kThreadsMateInTwo, "go infinite", "stop", 800},
    {"MateFound", kThreadsMateInTwo, "go wtime 5000 btime 5000", "", 0},
    {"OneLegalMove", kThreadsOneLegalMove, "go wtime 5000 btime 5000", "", 0},
    {"NoLegalMove", kThreadsMated, "go depth 5", "", 0},
};

class UciThreads : public testing::TestWithParam<UciThreadCase> {};

TEST_P(UciThreads, EverySearchEndsWithALegalMove) {
  const UciThreadCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("uci\nsetoption name Threads value 4\nsetoption name OwnBook value false\nisready");
  ASSERT_TRUE(engine.WaitFor("readyok\n"));
  const std::string fen = c.fen;
  for (int round = 0; round < 3; ++round) {
    const size_t from = engine.Output().size();
    engine.Send("position fen " + fen + "\n" + c.go);
    if (*c.after) {
      engine.Collect(c.nAfterMs);
      engine.Send(c.after);
    }
    ASSERT_TRUE(engine.WaitFor("bestmove ", 60000)) << engine.Output().substr(from);
    ASSERT_TRUE(engine.WaitFor("\n"));
    const std::string search = engine.Output().substr(from);
    const std::vector<std::string> best = SplitWords(search.substr(search.rfind("bestmove ")));
    if (fen == kThreadsMated) {
      EXPECT_EQ(best.at(1), "0000");
    } else {
      std::vector<std::string> line(best.begin() + 1, best.begin() + 2);
      if (best.size() == 4) line.push_back(best[3]);
      EXPECT_TRUE(LegalLine(fen, line)) << search;
    }
    for (const std::string& info : SplitLines(search)) {
      const size_t pv = info.find(" pv ");
      if (info.rfind("info ", 0) != 0 || pv == std::string::npos) continue;
      EXPECT_TRUE(LegalLine(fen, SplitWords(info.substr(pv + 4)))) << info;
    }
    // Nothing of the search goes on: the engine answers at once.
    const long long start = NowMs();
    engine.Send("isready");
    ASSERT_TRUE(engine.WaitFor("readyok\n", 10000));
    EXPECT_LT(NowMs() - start, 2000);
  }
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, UciThreads, testing::ValuesIn(kUciCases),
                         [](const testing::TestParamInfo<UciThreadCase>& info) { return std::string(info.param.name); });

// The thread count changes between searches, up and down; the last search
// ends by quit.
TEST(UciThreadCount, ChangesBetweenSearches) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("uci\nsetoption name OwnBook value false");
  for (int threads : {3, 1, 6, 2, 1, 4}) {
    engine.Send("setoption name Threads value " + std::to_string(threads));
    engine.Send("position startpos moves e2e4\ngo depth 7");
    ASSERT_TRUE(engine.WaitFor("bestmove ", 60000)) << threads;
  }
  // A change while a search runs counts from the next search.
  engine.Send("go infinite");
  engine.Collect(200);
  engine.Send("setoption name Threads value 2\nstop");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 10000));
  engine.Send("go depth 6");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 60000));
  // quit in the middle of a search on two threads ends the engine cleanly.
  engine.Send("go infinite");
  ASSERT_TRUE(engine.WaitFor("info depth 5 ", 60000));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// ---- xboard ---------------------------------------------------------------------

struct XboardEngine {
  XboardEngine() {
    folder.Write("Tharlen.ini", QuickIni());
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("xboard\nprotover 2\ncores 3\npost");
    EXPECT_TRUE(process->WaitFor("feature done=1\n"));
  }
  ~XboardEngine() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  std::string NextMove(int ms = 30000) {
    if (!process->WaitFor("\nmove ", ms)) return "";
    const size_t start = process->Mark();
    if (!process->WaitFor("\n", 5000)) return "";
    return process->Output().substr(start, process->Mark() - 1 - start);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

TEST(XboardThreads, AnalysisUpdatesExitsAndStartsAgain) {
  XboardEngine engine;
  engine.process->Send(std::string("setboard ") + kThreadsMiddlegame + "\nanalyze");
  ASSERT_TRUE(engine.process->WaitFor("\n 6 ", 60000));
  engine.process->Send(".");
  ASSERT_TRUE(engine.process->WaitFor("update command not implemented\n"));
  // A new position while analysing: the analysis starts again on it, and
  // reaches the deepest iteration there.
  engine.process->Send("setboard 8/8/8/8/8/8/8/K6k w - - 0 1");
  ASSERT_TRUE(engine.process->WaitFor("<max search depth reached", 60000));
  engine.process->Send("exit\nnew\nforce\ne2e4\nanalyze");
  ASSERT_TRUE(engine.process->WaitFor("\n 5 ", 60000));
  engine.process->Send("exit");
}

// The reply the engine ponders on, from its last pondering line; empty when
// it shows none.
std::string PonderedReply(const std::string& output) {
  const size_t open = output.rfind('(');
  if (open == std::string::npos) return "";
  const size_t close = output.find(')', open);
  return close == std::string::npos ? "" : output.substr(open + 1, close - open - 1);
}

// A new thread count while the engine ponders: the ponder search starts
// again, and a ponder hit afterwards is played as usual.
TEST(XboardThreads, CoresWhilePonderingStartsThePonderSearchAgain) {
  XboardEngine engine;
  engine.process->Send("new\nhard\nlevel 0 1 0\ntime 3000\notim 3000\nforce\ne2e4\ngo");
  ASSERT_FALSE(engine.NextMove().empty());
  ASSERT_TRUE(engine.process->WaitFor(") ", 20000));  // a pondering line
  engine.process->Collect(300);
  const std::string reply = PonderedReply(engine.process->Output());
  ASSERT_FALSE(reply.empty());
  engine.process->Send("cores 2");
  // The pondering starts at the first iteration again.
  ASSERT_TRUE(engine.process->WaitFor("\n 1 ", 20000));
  ASSERT_TRUE(engine.process->WaitFor("(" + reply + ")", 20000));
  engine.process->Send("time 3000\notim 3000\n" + reply);
  EXPECT_FALSE(engine.NextMove().empty());
}

// A game against the engine with pondering on: its predicted reply comes
// (a ponder hit) on every other move and another move (a miss) on the rest.
TEST(XboardThreads, PlaysAndPondersThroughHitsAndMisses) {
  XboardEngine engine;
  Game game("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  engine.process->Send("new\nhard\nlevel 0 1 0\ntime 3000\notim 3000\nforce\ne2e4\ngo");
  ASSERT_TRUE(game.Play("e2e4"));
  for (int turn = 0; turn < 8; ++turn) {
    const std::string move = engine.NextMove();
    ASSERT_FALSE(move.empty()) << engine.process->Output();
    ASSERT_TRUE(game.Play(move)) << move;
    const size_t from = engine.process->Output().size();
    engine.process->Collect(300);
    const std::vector<std::string> legal = game.LegalMoves();
    if (legal.empty()) return;  // the game is over
    std::string reply = PonderedReply(engine.process->Output().substr(from));
    if (turn % 2 == 1 || reply.empty()) reply = legal.back() == Game::Lower(reply) ? legal.front() : legal.back();
    ASSERT_TRUE(game.Play(reply)) << reply;
    engine.process->Send("time 3000\notim 3000\n" + reply);
  }
  engine.process->Send("force\nnew\nlevel 0 10 0\ntime 60000\notim 60000\ngo");
  engine.process->Collect(500);
  engine.process->Send("?");
  EXPECT_FALSE(engine.NextMove(5000).empty());
}

// A search on three threads broken off in every way xboard breaks one off:
// the engine answers the next command at once and ends cleanly on quit, also
// when quit itself comes in the middle of the search.
struct XboardBreakCase {
  const char* name;
  const char* search;   // starts the search
  const char* running;  // output that shows it runs
  const char* breaks;   // sent while it runs
};

const XboardBreakCase kBreaks[] = {
    {"QuitWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", "\n 5 ", "quit"},
    {"QuitWhileAnalysing", "analyze", "\n 5 ", "quit"},
    {"QuitWhilePondering", "hard\nlevel 0 1 0\ntime 300\notim 6000\ngo", ") ", "quit"},
    {"NewWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", "\n 5 ", "new"},
    {"ForceWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", "\n 5 ", "force"},
    {"ExitWhileAnalysing", "analyze", "\n 5 ", "exit"},
    {"MoveNowWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", "\n 5 ", "?"},
    {"CoresWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", "\n 5 ", "cores 1\n?"},
};

class XboardBreaks : public testing::TestWithParam<XboardBreakCase> {};

TEST_P(XboardBreaks, ThreadedSearchBrokenOff) {
  const XboardBreakCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("xboard\nprotover 2\ncores 3\npost\nnew");
  ASSERT_TRUE(engine.WaitFor("feature done=1\n"));
  engine.Send(std::string("setboard ") + kThreadsMiddlegame + "\n" + c.search);
  ASSERT_TRUE(engine.WaitFor(c.running, 60000)) << engine.Output();
  engine.Collect(100);
  engine.Send(c.breaks);
  if (std::string(c.breaks) != "quit") {
    engine.Send("eval");
    ASSERT_TRUE(engine.WaitFor("static evaluation of ", 5000)) << engine.Output();
    engine.Send("quit");
  }
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, XboardBreaks, testing::ValuesIn(kBreaks),
                         [](const testing::TestParamInfo<XboardBreakCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace threads_protocols
