// The engine searching with several threads, driven as GUIs drive it: every
// way a search can start and end, in both protocols, with the moves and lines
// it sends still legal and the engine answering at once afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_process.h"
#include "output_text.h"
#include "position/board.h"
#include "position/scores.h"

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

// The deepest iteration among the thinking lines of `output` that are
// shallower than `below`; 0 when there is none.
int DeepestLine(const std::string& output, int below = MAX_PLY + 1) {
  int deepest = 0;
  for (const std::string& line : SplitLines(output)) {
    int depth = 0;
    std::vector<std::string> moves;
    if (XboardLine(line, depth, moves) && depth < below) deepest = std::max(deepest, depth);
  }
  return deepest;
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

// A move that must come within a few dozen milliseconds searches without
// helpers, which would only keep the engine's own thread from a core on a
// busy machine; with time to spare the helpers join in. The trace log says
// which.
struct ShortClockCase {
  const char* name;
  const char* go;
  bool bAlone;
};

const ShortClockCase kShortClocks[] = {
    {"FewMillisecondsLeft", "go wtime 40 btime 40 winc 10 binc 10", true},
    {"ShortMoveTime", "go movetime 50", true},
    {"MinuteOnTheClock", "go wtime 60000 btime 60000", false},
    {"Pondering", "go ponder wtime 40 btime 40", false},
};

class ShortClocks : public testing::TestWithParam<ShortClockCase> {};

TEST_P(ShortClocks, SearchAloneOnlyWhenTheMoveMustComeAtOnce) {
  const ShortClockCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  EngineProcess engine(folder.Path());
  engine.Send(std::string("uci\nsetoption name Threads value 4\nsetoption name OwnBook value false\nposition fen ") +
              kThreadsMiddlegame + "\n" + c.go);
  if (std::string(c.go).find("ponder") != std::string::npos) {
    ASSERT_TRUE(WaitForDepth(engine, 4, 0));
    engine.Send("stop");
  }
  ASSERT_TRUE(engine.WaitFor("bestmove ", 60000)) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
  const std::string log = ReadTheLog(folder);
  EXPECT_EQ(log.find("searching alone") != std::string::npos, c.bAlone) << log;
}

INSTANTIATE_TEST_SUITE_P(Threads, ShortClocks, testing::ValuesIn(kShortClocks),
                         [](const testing::TestParamInfo<ShortClockCase>& info) { return std::string(info.param.name); });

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
  const size_t from = engine.Output().size();
  engine.Send("go infinite");
  ASSERT_TRUE(WaitForDepth(engine, 5, from));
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
  ASSERT_TRUE(WaitForDepth(*engine.process, 6, 0));
  engine.process->Send(".");
  ASSERT_TRUE(engine.process->WaitFor("update command not implemented\n"));
  // A new position while analysing: the analysis starts again on it, and
  // reaches the deepest iteration there.
  engine.process->Send("setboard 8/8/8/8/8/8/8/K6k w - - 0 1");
  ASSERT_TRUE(engine.process->WaitFor("<max search depth reached", 60000));
  const size_t from = engine.process->Output().size();
  engine.process->Send("exit\nnew\nforce\ne2e4\nanalyze");
  ASSERT_TRUE(WaitForDepth(*engine.process, 5, from));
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
  const int before = DeepestLine(engine.process->Output());
  const size_t change = engine.process->Output().size();
  engine.process->Send("cores 2");
  // The pondering starts again: its lines go back to the first iterations
  // (the first shown may be a helper's, an iteration or two on).
  for (int waited = 0; DeepestLine(engine.process->Output().substr(change), before) == 0; waited += 100) {
    ASSERT_LT(waited, 20000) << engine.process->Output().substr(change);
    engine.process->Collect(100);
  }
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

// ---- Whole lines ---------------------------------------------------------------------

// The helpers fill the table with the results of deeper iterations than the
// one the engine's own thread is on. Were those to end nodes of the
// principal variation, the line shown would stop two or three moves from
// the root whatever the depth. On three threads every line shown, at every
// depth, in both protocols and with several lines, holds at least three
// fifths as many moves as its depth, and is legal move by move; the depth
// never goes back; the move played and the reply pondered on are the first
// two of the last line.
struct WholeLineCase {
  const char* name;
  bool bUci;
  int nLines;
};

const WholeLineCase kWholeLineCases[] = {
    {"UciOneLine", true, 1},
    {"UciTwoLines", true, 2},
    {"XboardOneLine", false, 1},
    {"XboardTwoLines", false, 2},
};

constexpr int kWholeLineDepth = 9;
// Lines of the first iterations may end in the quiescence search early.
constexpr int kWholeLineFrom = 6;

// A shown line at `depth`: legal, whole, and no shallower than the last one
// shown before it.
void ExpectWholeLine(int depth, const std::vector<std::string>& moves, const std::string& shown, int& deepest) {
  EXPECT_TRUE(LegalLine(kThreadsMiddlegame, moves)) << shown;
  EXPECT_GE(depth, deepest) << shown;
  deepest = std::max(deepest, depth);
  if (depth >= kWholeLineFrom) {
    EXPECT_GE(moves.size() * 5, static_cast<size_t>(depth) * 3) << shown;
  }
}

class WholeLinesOnThreads : public testing::TestWithParam<WholeLineCase> {};

TEST_P(WholeLinesOnThreads, EveryLineAsLongAsItsDepth) {
  const WholeLineCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("hashsize=16\n"));
  EngineProcess engine(folder.Path());
  const std::string lines = std::to_string(c.nLines);
  std::vector<std::string> last;
  std::string played, pondered;
  int deepest = 0;
  if (c.bUci) {
    engine.Send("uci\nsetoption name Threads value 3\nsetoption name OwnBook value false\nsetoption name MultiPV value " +
                lines + "\nposition fen " + kThreadsMiddlegame + "\ngo depth " + std::to_string(kWholeLineDepth));
    ASSERT_TRUE(engine.WaitFor("bestmove ", 120000)) << engine.Output();
    ASSERT_TRUE(engine.WaitFor("\n"));
    for (const std::string& line : SplitLines(engine.Output())) {
      const std::vector<std::string> words = SplitWords(line);
      if (words.size() > 1 && words[0] == "bestmove") {
        played = words[1];
        if (words.size() == 4) pondered = words[3];
      }
      const size_t pv = line.find(" pv ");
      if (words.empty() || words[0] != "info" || pv == std::string::npos) continue;
      const std::vector<std::string> moves = SplitWords(line.substr(pv + 4));
      ExpectWholeLine(std::stoi(words.at(2)), moves, line, deepest);
      if (line.find(" multipv ") == std::string::npos || line.find(" multipv 1 ") != std::string::npos) last = moves;
    }
  } else {
    engine.Send("xboard\nprotover 2\ncores 3\noption MultiPV=" + lines + "\nnew\nforce\nhard\npost\nsetboard " +
                kThreadsMiddlegame + "\nsd " + std::to_string(kWholeLineDepth) +
                "\nlevel 0 10 0\ntime 60000\notim 60000\ngo");
    ASSERT_TRUE(engine.WaitFor("\nmove ", 120000)) << engine.Output();
    const size_t move = engine.Mark();
    ASSERT_TRUE(engine.WaitFor("\n"));
    played = SplitWords(engine.Output().substr(move)).at(0);
    // Pondering on the reply it expects: the bracketed move of its lines.
    ASSERT_TRUE(engine.WaitFor(") ", 60000)) << engine.Output().substr(move);
    const std::string ponder = engine.Output().substr(move);
    pondered = ponder.substr(ponder.find('(') + 1, ponder.find(')') - ponder.find('(') - 1);
    for (const std::string& line : SplitLines(engine.Output().substr(0, move))) {
      int depth = 0;
      std::vector<std::string> moves;
      if (!XboardLine(line, depth, moves)) continue;
      if (moves.empty()) {
        EXPECT_GE(depth, deepest) << line;
        continue;
      }
      ExpectWholeLine(depth, moves, line, deepest);
      last = moves;
    }
  }
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(played, last[0]);
  EXPECT_EQ(pondered, last[1]);
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, WholeLinesOnThreads, testing::ValuesIn(kWholeLineCases),
                         [](const testing::TestParamInfo<WholeLineCase>& info) { return std::string(info.param.name); });

// A search on three threads broken off in every way xboard breaks one off:
// the engine answers the next command at once and ends cleanly on quit, also
// when quit itself comes in the middle of the search.
struct XboardBreakCase {
  const char* name;
  const char* search;  // starts the search
  int nRunning;        // the depth that shows it runs; 0: a pondering line
  const char* breaks;  // sent while it runs
};

const XboardBreakCase kBreaks[] = {
    {"QuitWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", 5, "quit"},
    {"QuitWhileAnalysing", "analyze", 5, "quit"},
    {"QuitWhilePondering", "hard\nlevel 0 1 0\ntime 300\notim 6000\ngo", 0, "quit"},
    {"NewWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", 5, "new"},
    {"ForceWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", 5, "force"},
    {"ExitWhileAnalysing", "analyze", 5, "exit"},
    {"MoveNowWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", 5, "?"},
    {"CoresWhileThinking", "level 0 10 0\ntime 60000\notim 60000\ngo", 5, "cores 1\n?"},
};

class XboardBreaks : public testing::TestWithParam<XboardBreakCase> {};

TEST_P(XboardBreaks, ThreadedSearchBrokenOff) {
  const XboardBreakCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("xboard\nprotover 2\ncores 3\npost\nnew");
  ASSERT_TRUE(engine.WaitFor("feature done=1\n"));
  const size_t from = engine.Output().size();
  engine.Send(std::string("setboard ") + kThreadsMiddlegame + "\n" + c.search);
  if (c.nRunning) {
    ASSERT_TRUE(WaitForDepth(engine, c.nRunning, from)) << engine.Output();
  } else {
    ASSERT_TRUE(engine.WaitFor(") ", 60000)) << engine.Output();
  }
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
