// The command sequences that GUIs other than xboard send, line for line as
// they send them: GNOME Chess and Knights, which give no clock; ChessX's
// analysis with a strength level set and its book; PyChess's tablebase
// folder; and xboard's ponder hit late in a fast game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "output_text.h"
#include "xboard_engine.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace gui_sequences {
namespace {

// The budget lines the engine logged, in order.
std::vector<std::string> BudgetLines(const std::string& log) {
  std::vector<std::string> budgets;
  for (const std::string& line : SplitLines(log)) {
    if (line.rfind("< budget ", 0) == 0) budgets.push_back(line);
  }
  return budgets;
}

// The deepest depth among the thinking lines (xboard) or info lines (UCI).
int Deepest(const std::string& text) {
  int deepest = 0;
  for (const std::string& line : SplitLines(text)) {
    const std::vector<std::string> words = SplitWords(line);
    int depth = 0;
    if (words.size() >= 3 && words[0] == "info" && words[1] == "depth") {
      depth = std::stoi(words[2]);
    } else if (words.size() >= 5 && words[0].find_first_not_of("0123456789") == std::string::npos) {
      depth = std::stoi(words[0]);
    }
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

// ---- GUIs that give no clock ------------------------------------------------------

struct UntimedCase {
  const char* name;
  const char* lines;   // what the GUI sends after xboard, up to the engine's move
  const char* budget;  // the start of the move's budget line in the log
  int minDepth;        // the search goes at least this deep
  int maxDepth;        // and no deeper (sd)
};

// GNOME Chess sends xboard, random, its level (Hard: hard; Easy and Normal:
// easy and sd 1 or sd 2), then force, the moves and go; never a clock.
// Knights sends sd, memory and level 40 0 0, and go. Without a clock every
// move gets a second (a level's base time, when it has one).
const UntimedCase kUntimed[] = {
    {"GnomeChessHardAsWhite", "random\nhard\ngo", "< budget 1000 ms, hard limit 5000 ms, clock -1 ms", 5, 50},
    {"GnomeChessEasyAsBlack", "random\neasy\nsd 1\nforce\ne2e4\ngo", "< budget 1000 ms, hard limit 5000 ms", 1, 1},
    {"GnomeChessNormalAsBlack", "random\neasy\nsd 2\nforce\nd2d4\ngo", "< budget 1000 ms, hard limit 5000 ms", 2,
     2},
    {"KnightsAsWhite", "sd 8\nmemory 32\nlevel 40 0 0\ngo", "< budget 1000 ms, hard limit 5000 ms, clock -1 ms", 5,
     8},
    // A base time and no clock: the first move of a full session, every move.
    {"LevelWithABaseAndNoTime", "new\nlevel 0 0:30 0\ngo", "< budget 466 ms, hard limit 2330 ms, clock -1 ms", 1,
     50},
};

class UntimedGui : public testing::TestWithParam<UntimedCase> {};

TEST_P(UntimedGui, EngineThinksOnItsBudget) {
  const UntimedCase& c = GetParam();
  XboardEngine engine("logfile=1\n");
  for (const std::string& line : SplitLines(c.lines)) engine.Send(line);
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Output();
  engine.Sync();
  const std::string log = engine.Log();
  const std::vector<std::string> budgets = BudgetLines(log);
  ASSERT_EQ(budgets.size(), 1u) << log;
  EXPECT_EQ(budgets[0].rfind(c.budget, 0), 0u) << budgets[0];
  const int deepest = Deepest(log);
  EXPECT_GE(deepest, c.minDepth) << log;
  EXPECT_LE(deepest, c.maxDepth) << log;
}

INSTANTIATE_TEST_SUITE_P(GuiSequences, UntimedGui, testing::ValuesIn(kUntimed),
                         [](const testing::TestParamInfo<UntimedCase>& info) { return info.param.name; });

// A clock from the GUI takes over from the first `time` on, and a new game
// has none until the GUI sends one again.
TEST(GuiSequences, ClockTakesOverAndANewGameStartsWithout) {
  XboardEngine engine("logfile=1\n");
  engine.Send("new\nlevel 40 0:30 0\ntime 3000\notim 3000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Send("new\nlevel 40 0 0\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Sync();
  const std::vector<std::string> budgets = BudgetLines(engine.Log());
  ASSERT_EQ(budgets.size(), 2u);
  EXPECT_EQ(budgets[0].rfind("< budget 700 ms, hard limit 3500 ms, clock 30000 ms, moves to go 40", 0), 0u)
      << budgets[0];
  EXPECT_EQ(budgets[1].rfind("< budget 1000 ms, hard limit 5000 ms, clock -1 ms", 0), 0u) << budgets[1];
}

// ---- A ponder hit late in a fast game -----------------------------------------------

// One minute and a second a move, pondering, with 44.7 s left at the ponder
// hit: the move may take five of its budgets whatever the search finds (a
// root that fails high and never resolves included), far from half the
// clock.
TEST(GuiSequences, PonderHitLateInAMinuteGame) {
  XboardEngine engine("logfile=1\n");
  engine.Send("protover 2\nnew\nrandom\nlevel 0 1 1\npost\nhard");
  engine.Send("time 6000\notim 6000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  // The ponder search's lines name the reply it ponders on.
  ASSERT_TRUE(engine.WaitFor(" ("));
  const size_t at = engine.process->Mark();
  ASSERT_TRUE(engine.WaitFor(")"));
  const std::string reply = engine.Output().substr(at, engine.process->Mark() - 1 - at);
  engine.Send("time 4470\notim 4800\n" + reply);
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Output();
  engine.Sync();
  const std::string log = engine.Log();
  const size_t hit = log.find("Ponder hit!\n");
  ASSERT_NE(hit, std::string::npos) << log;
  const std::vector<std::string> budgets = BudgetLines(log.substr(hit));
  ASSERT_FALSE(budgets.empty()) << log.substr(hit);
  EXPECT_EQ(budgets[0].rfind("< budget 1611 ms, hard limit 8055 ms, clock 44700 ms", 0), 0u) << budgets[0];
}

// ---- Analysis at a strength level (UCI) --------------------------------------------

struct AnalysisCase {
  const char* name;
  const char* go;
  bool atLevel;  // the engine's own move in a game: the level holds
};

// ChessX's analysis pane asks with go movetime 3000. Only a player's clock
// asks for the engine's move in a game; every other go asks for analysis,
// which the level leaves at full strength. The lowest level sees one ply.
const AnalysisCase kAnalyses[] = {
    {"ChessXAnalysis", "go movetime 3000", false},
    {"Depth", "go depth 6", false},
    {"Nodes", "go nodes 300000", false},
    {"Mate", "go mate 3", false},
    {"GameClock", "go wtime 20000 btime 20000", true},
    {"GameClockWithDepth", "go wtime 20000 btime 20000 depth 6", true},
};

class AnalysisAtLevel : public testing::TestWithParam<AnalysisCase> {};

TEST_P(AnalysisAtLevel, FullStrengthUnlessTheEngineMoves) {
  const AnalysisCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  for (const char* line : {"uci", "setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1000",
                           "isready", "ucinewgame", "position startpos moves e2e4 e7e5 g1f3"}) {
    engine.Send(line);
  }
  ASSERT_TRUE(engine.WaitFor("readyok\n"));
  const size_t at = engine.Output().size();
  engine.Send(c.go);
  ASSERT_TRUE(engine.WaitFor("bestmove ", 60000)) << engine.Output().substr(at);
  const int deepest = Deepest(engine.Output().substr(at));
  if (c.atLevel) {
    EXPECT_EQ(deepest, 1) << engine.Output().substr(at);
  } else {
    EXPECT_GE(deepest, 5) << engine.Output().substr(at);
  }
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(GuiSequences, AnalysisAtLevel, testing::ValuesIn(kAnalyses),
                         [](const testing::TestParamInfo<AnalysisCase>& info) { return info.param.name; });

// go infinite, as Scid and ChessX's analysis mode send it, until stop.
TEST(GuiSequences, InfiniteAnalysisAtLevel) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("limitstrength=1\nelo=1000\n"));
  EngineProcess engine(folder.Path());
  engine.Send("uci");
  engine.Send("position startpos moves d2d4");
  engine.Send("go infinite");
  EXPECT_TRUE(engine.WaitFor("info depth 5 ", 60000)) << engine.Output();
  engine.Send("stop");
  EXPECT_TRUE(engine.WaitFor("bestmove "));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// ---- A book chosen in ChessX's options dialog -----------------------------------------

// ChessX edits a string option in its cell, which shows no editor while the
// cell is empty: Book File unset shows <default>, the engine's own book.
// ChessX sends the path typed there before its analysis; the same word sets
// it back.
TEST(GuiSequences, ChessXSetsTheBookFile) {
  constexpr const char* kBook = "/usr/share/games/gnuchess/book.bin";
  if (access(kBook, R_OK) != 0) GTEST_SKIP() << "Debian's gnuchess-book is not installed";
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("uci");
  ASSERT_TRUE(engine.WaitFor("option name Book File type string default <default>\n"));
  for (const char* line : {"isready", "stop", "ucinewgame", "isready",
                           "setoption name Book File value /usr/share/games/gnuchess/book.bin",
                           "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                           "go wtime 10000 btime 10000"}) {
    engine.Send(line);
  }
  ASSERT_TRUE(engine.WaitFor("info string book move "));
  ASSERT_TRUE(engine.WaitFor("bestmove "));
  engine.Send("setoption name Book File value <default>\nucinewgame\nisready");
  ASSERT_TRUE(engine.WaitFor("readyok\n"));
  const size_t at = engine.Output().size();
  engine.Send("position startpos\ngo wtime 10000 btime 10000");
  ASSERT_TRUE(engine.WaitFor("bestmove "));
  // The engine's own book is not in the test's folder: no book plays.
  EXPECT_EQ(engine.Output().find("book move", at), std::string::npos) << engine.Output().substr(at);
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// ---- A tablebase folder without tables -----------------------------------------------

constexpr const char* kDebianTables = "/usr/share/gaviotatb/gtb4";

// PyChess sends egtpath gaviota with its own data folder, which holds no
// tables; a file, an empty folder, a folder of other files and a missing
// one hold none either. The tables found before stay, and the engine says
// so, in both protocols; an engine that had none says it has none.
TEST(GuiSequences, TablebaseFolderWithoutTablesKeepsTheTables) {
  if (access(kDebianTables, R_OK) != 0) GTEST_SKIP() << "Debian's gaviotatb tables are not installed";
  XboardEngine engine(std::string("egtbfolder=") + kDebianTables + "\n");
  const std::string base = engine.folder.Path();
  mkdir((base + "/empty").c_str(), 0755);
  mkdir((base + "/other").c_str(), 0755);
  engine.folder.Write("other/pychess.png", "not a table");
  engine.folder.Write("other/README", "not a table either");
  const std::string kept = std::string(", keeping those in ") + kDebianTables +
                           " (only for three pieces: not used without the five-piece ones)\n";
  std::vector<std::string> folders = {base + "/other", base + "/other/README", base + "/empty", "/no/such/folder"};
  if (access("/usr/share/pychess", R_OK) == 0) folders.insert(folders.begin(), "/usr/share/pychess");
  for (const std::string& folder : folders) {
    engine.Send("egtpath gaviota " + folder);
    EXPECT_TRUE(engine.WaitFor("no tablebases in " + folder + kept)) << engine.Output();
  }
  // The engine plays on.
  engine.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ngo");
  EXPECT_TRUE(engine.WaitFor("\nmove "));
}

TEST(GuiSequences, UciTablebaseFolderWithoutTablesKeepsTheTables) {
  if (access(kDebianTables, R_OK) != 0) GTEST_SKIP() << "Debian's gaviotatb tables are not installed";
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni(std::string("egtbfolder=") + kDebianTables + "\n"));
  mkdir((folder.Path() + "/empty").c_str(), 0755);
  EngineProcess engine(folder.Path());
  engine.Send("uci");
  engine.Send("setoption name GaviotaTbPath value " + folder.Path() + "/empty");
  engine.Send("isready");
  EXPECT_TRUE(engine.WaitFor("info string no tablebases in " + folder.Path() + "/empty, keeping those in " +
                             kDebianTables + " (only for three pieces: not used without the five-piece ones)\n"
                             "readyok\n"))
      << engine.Output();
  // An empty name turns the tables off.
  engine.Send("setoption name GaviotaTbPath value <empty>");
  engine.Send("isready");
  EXPECT_TRUE(engine.WaitFor("info string no tablebases in <empty>\nreadyok\n")) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(GuiSequences, TablebaseFolderWithoutTablesWhenThereWereNone) {
  XboardEngine engine;
  const std::string folder = engine.folder.Path() + "/empty";
  mkdir(folder.c_str(), 0755);
  engine.Send("egtpath gaviota " + folder);
  EXPECT_TRUE(engine.WaitFor("no tablebases in " + folder + "\n"));
}

}  // namespace
}  // namespace gui_sequences
