// The engine as a UCI GUI or match runner sees it: the real binary behind a
// pipe, its first command "uci".
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "engine_process.h"

namespace {

const bool k32Bit = sizeof(void*) == 4;
const std::string kVersion = k32Bit ? "Tharlen 0.84-32 QZ" : "Tharlen 0.84-64 QZ";

// An engine in a fresh folder that has answered uci.
struct UciEngine {
  explicit UciEngine(const std::string& extraIni = "") {
    folder.Write("Tharlen.ini", QuickIni(extraIni));
    Start();
  }
  void Start() {
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("uci");
    EXPECT_TRUE(process->WaitFor("uciok\n"));
  }
  ~UciEngine() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  void Send(const std::string& line) { process->Send(line); }
  bool WaitFor(const std::string& text, int ms = 30000) { return process->WaitFor(text, ms); }
  // The next bestmove line's words after "bestmove"; empty when none comes.
  std::string BestMove(int ms = 30000) {
    if (!process->WaitFor("bestmove ", ms)) return "";
    const size_t start = process->Mark();
    if (!process->WaitFor("\n", 5000)) return "";
    return process->Output().substr(start, process->Mark() - 1 - start);
  }
  // Waits for readyok: everything the engine had to say before is out.
  void Sync() {
    Send("isready");
    EXPECT_TRUE(WaitFor("readyok\n"));
  }
  std::string Since(size_t at) { return process->Output().substr(at); }
  size_t Size() { return process->Output().size(); }
  // The last "info depth" line before `end`.
  std::string LastInfo(size_t end) {
    const std::string& out = process->Output();
    const size_t at = out.rfind("info depth ", end);
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number after `key` in a line; -1 when there is none.
long long Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + " ");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 2));
}

// ---- The dialogue ------------------------------------------------------------------

TEST(Uci, HandshakeNamesTheEngineAndItsOptions) {
  UciEngine engine;
  const std::vector<std::string> lines = Lines(engine.process->Output());
  std::vector<std::string> uci;
  bool started = false;
  for (const std::string& line : lines) {
    if (line == "id name " + kVersion) started = true;
    if (started) uci.push_back(line);
  }
  ASSERT_FALSE(uci.empty()) << engine.process->Output();
  EXPECT_EQ(uci[1].rfind("id author ", 0), 0u);
  const std::vector<std::string> options = {
      "option name Hash type spin default 1 min 1 max 2048",
      "option name Clear Hash type button",
      "option name Ponder type check default false",
      "option name OwnBook type check default true",
      "option name GaviotaTbPath type string default <empty>",
      "option name GaviotaTbCompression type spin default 4 min 1 max 4",
      "option name Move Overhead type spin default 50 min 0 max 5000",
      "option name Threads type spin default 1 min 1 max 256",
      "option name MultiPV type spin default 1 min 1 max 256",
      "option name Trace Log type check default false",
      "option name UCI_Chess960 type check default false",
      "option name UCI_LimitStrength type check default false",
      "option name UCI_Elo type spin default 1500 min 1000 max 2000",
      "option name Book File type string default <default>",
      "option name Best Book Move type check default false",
  };
  ASSERT_EQ(uci.size(), options.size() + 3);
  for (size_t i = 0; i < options.size(); ++i) EXPECT_EQ(uci[2 + i], options[i]);
  EXPECT_EQ(uci.back(), "uciok");
}

TEST(Uci, DefaultsComeFromTheSettingsFile) {
  UciEngine engine("hashsize=8\negtbfolder=/some/tables\negtbcompressiontype=2\n");
  const std::string& out = engine.process->Output();
  EXPECT_NE(out.find("option name Hash type spin default 8 min 1 max 2048\n"), std::string::npos);
  EXPECT_NE(out.find("option name GaviotaTbPath type string default /some/tables\n"), std::string::npos);
  EXPECT_NE(out.find("option name GaviotaTbCompression type spin default 2 min 1 max 4\n"), std::string::npos);
}

// After uci nothing of the other protocol: no prompts, no feature lines, and
// a later "xboard" is a word the engine does not know.
TEST(Uci, SpeaksOnlyUciOnceChosen) {
  UciEngine engine;
  const size_t at = engine.Size();
  engine.Send("xboard");
  engine.Send("protover 2");
  engine.Send("new");
  engine.Send("joho isready");  // an unknown word is skipped, the rest read
  EXPECT_TRUE(engine.WaitFor("readyok\n"));
  EXPECT_EQ(engine.Since(at), "readyok\n");
}

TEST(Uci, XboardFirstKeepsXboard) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), "xboard\nprotover 2\nuci\nisready\n");
  EXPECT_NE(t.output.find("feature done=1\n"), std::string::npos);
  EXPECT_NE(t.output.find("Error (unknown command): uci\n"), std::string::npos);
  EXPECT_EQ(t.output.find("uciok"), std::string::npos);
  EXPECT_EQ(t.output.find("readyok"), std::string::npos);
}

// ---- Searches ------------------------------------------------------------------------

TEST(Uci, GoDepthSearchesExactlyThatDeep) {
  UciEngine engine;
  for (int depth : {1, 4, 7}) {
    engine.Send("position startpos moves e2e4");
    engine.Send("go depth " + std::to_string(depth));
    const std::string best = engine.BestMove();
    ASSERT_FALSE(best.empty());
    const std::string info = engine.LastInfo(engine.process->Mark());
    EXPECT_EQ(Field(info, "depth"), depth) << info;
    const std::string out = engine.process->Output();
    EXPECT_EQ(out.find("info depth " + std::to_string(depth + 1) + " "), std::string::npos);
  }
}

// A single legal move or a mate found early does not cut a fixed-depth search.
TEST(Uci, GoDepthGoesAllTheWayWithOneLegalMove) {
  UciEngine engine;
  engine.Send("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1");
  engine.Send("go depth 6");
  EXPECT_EQ(engine.BestMove().substr(0, 4), "h1g2");
  EXPECT_EQ(Field(engine.LastInfo(engine.process->Mark()), "depth"), 6);
}

TEST(Uci, GoNodesStopsAtTheCount) {
  UciEngine engine;
  engine.Send("position startpos");
  engine.Send("go nodes 20000");
  ASSERT_FALSE(engine.BestMove().empty());
  const long long nodes = Field(engine.LastInfo(engine.process->Mark()), "nodes");
  EXPECT_GT(nodes, 0);
  EXPECT_LE(nodes, 20000);
}

TEST(Uci, GoMovetimeIsAFixedBudget) {
  UciEngine engine;
  engine.Send("position startpos");
  const long long start = NowMs();
  engine.Send("go movetime 400");
  ASSERT_FALSE(engine.BestMove(10000).empty());
  const long long used = NowMs() - start;
  EXPECT_GE(used, 200);
  EXPECT_LT(used, 400 + 1000);
}

TEST(Uci, GoWithClocksMovesInTime) {
  UciEngine engine;
  for (const char* go : {"go wtime 1000 btime 1000", "go wtime 300 btime 5000 winc 100 binc 100",
                         "go wtime 20 btime 20", "go wtime 2000 btime 2000 movestogo 1",
                         "go btime 100 wtime 60000 movestogo 40"}) {
    engine.Send("position startpos moves d2d4 d7d5");
    const long long start = NowMs();
    engine.Send(go);
    ASSERT_FALSE(engine.BestMove(10000).empty()) << go;
    const long long used = NowMs() - start;
    std::istringstream words(go);
    std::string word;
    long long clock = 0;
    while (words >> word) {
      if (word == "wtime") words >> clock;
    }
    EXPECT_LT(used, clock) << go;
  }
}

// A clock for the other side only, or only increments or moves to go, leave
// the side to move an empty clock: a quick move, not a search without end.
TEST(Uci, GoWithoutAClockForTheSideToMoveIsAQuickMove) {
  UciEngine engine;
  engine.Send("setoption name OwnBook value false");
  for (const char* go : {"go btime 2000", "go winc 100 binc 100", "go movestogo 10", "go btime 60000 binc 1000"}) {
    engine.Send("position startpos");
    engine.Send(go);
    EXPECT_FALSE(engine.BestMove(20000).empty()) << "White to move, " << go;
  }
  engine.Send("position startpos moves e2e4");
  engine.Send("go wtime 2000 winc 100");
  EXPECT_FALSE(engine.BestMove(20000).empty()) << "Black to move, go wtime 2000 winc 100";
}

// ---- Searches that only stop ends ------------------------------------------------------

struct EndlessCase {
  const char* name;
  const char* position;
  const char* go;
  const char* expected;  // the bestmove's first word
};

const EndlessCase kEndless[] = {
    {"InfiniteSingleLegalMove", "fen 7k/8/8/8/8/8/6q1/7K w - - 0 1", "go infinite", "h1g2"},
    {"InfiniteAtTheDepthLimit", "fen 8/8/8/8/8/8/8/K6k w - - 0 1", "go infinite", ""},
    {"InfiniteWithADepth", "startpos", "go infinite depth 2", ""},
    {"InfiniteWithANodeCount", "startpos", "go infinite nodes 2000", ""},
    {"InfiniteWithoutLegalMoves", "fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go infinite", "0000"},
    {"PonderSingleLegalMove", "fen 7k/8/8/8/8/8/6q1/7K w - - 0 1", "go ponder wtime 100 btime 100", "h1g2"},
    {"PonderAtTheDepthLimit", "fen 8/8/8/8/8/8/8/K6k w - - 0 1", "go ponder wtime 100 btime 100", ""},
    {"BareGo", "startpos", "go", ""},
};

class Endless : public testing::TestWithParam<EndlessCase> {};

TEST_P(Endless, BestMoveOnlyAfterStop) {
  const EndlessCase& c = GetParam();
  UciEngine engine;
  engine.Send(std::string("position ") + c.position);
  engine.Send(c.go);
  // A search that could have ended long ago has not said a word of it.
  EXPECT_FALSE(engine.WaitFor("bestmove", 1500));
  engine.Sync();  // isready while it searches or waits
  EXPECT_EQ(engine.process->Output().find("bestmove"), std::string::npos);
  const long long start = NowMs();
  engine.Send("stop");
  const std::string best = engine.BestMove(5000);
  EXPECT_LT(NowMs() - start, 3000);
  ASSERT_FALSE(best.empty());
  if (*c.expected) {
    EXPECT_EQ(best.substr(0, best.find(' ')), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Uci, Endless, testing::ValuesIn(kEndless),
                         [](const testing::TestParamInfo<EndlessCase>& info) { return info.param.name; });

TEST(Uci, IsReadyIsAnsweredAtOnceDuringASearch) {
  UciEngine engine;
  engine.Send("position startpos");
  engine.Send("go infinite");
  ASSERT_TRUE(engine.WaitFor("info depth 5 "));
  for (int i = 0; i < 5; ++i) {
    const long long start = NowMs();
    engine.Send("isready");
    EXPECT_TRUE(engine.WaitFor("readyok\n", 2000));
    EXPECT_LT(NowMs() - start, 1000);
  }
  engine.Send("stop");
  EXPECT_FALSE(engine.BestMove(5000).empty());
}

// ponderhit turns the ponder search into the engine's own, under its clock.
TEST(Uci, PonderHitThenTheClock) {
  UciEngine engine;
  engine.Send("position startpos moves e2e4 e7e5");
  engine.Send("go ponder wtime 3000 btime 3000");
  ASSERT_TRUE(engine.WaitFor("info depth 3 "));
  EXPECT_FALSE(engine.WaitFor("bestmove", 1000));
  const long long start = NowMs();
  engine.Send("ponderhit");
  EXPECT_FALSE(engine.BestMove(5000).empty());
  EXPECT_LT(NowMs() - start, 3000);
}

// ---- Scores and moves ----------------------------------------------------------------------

struct ScoreCase {
  const char* name;
  const char* position;
  const char* score;  // as the last info line gives it
  const char* best;   // the bestmove line after "bestmove "
};

const ScoreCase kScores[] = {
    {"MateInOne", "fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "score mate 1 ", "a1a8"},
    {"MateInTwo", "fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "score mate 2 ", "c6b6"},
    {"MatedInOne", "fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "score mate -1 ", "a8b8 ponder h1h8"},
    {"PromotionInLowerCase", "fen 8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "score cp ", "e7e8q"},
    {"Checkmated", "fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "", "0000"},
    {"Stalemated", "fen k7/8/1Q6/8/8/8/8/7K b - - 0 1", "", "0000"},
};

class Scores : public testing::TestWithParam<ScoreCase> {};

TEST_P(Scores, InTheLastLineAndTheMove) {
  const ScoreCase& c = GetParam();
  UciEngine engine;
  engine.Send(std::string("position ") + c.position);
  const size_t at = engine.Size();
  engine.Send("go depth 6");
  const std::string best = engine.BestMove();
  EXPECT_EQ(best.substr(0, std::string(c.best).size()), c.best);
  const std::string info = engine.LastInfo(engine.process->Mark());
  if (*c.score) {
    EXPECT_NE(info.find(c.score), std::string::npos) << info;
  } else {
    EXPECT_EQ(engine.Since(at).find("info depth"), std::string::npos) << engine.Since(at);
  }
}

INSTANTIATE_TEST_SUITE_P(Uci, Scores, testing::ValuesIn(kScores),
                         [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

// A mate in four found by the fifth iteration: no shorter one is in reach of
// it, so a search on the clock plays it then, however much time is left. A
// depth, a mate's depth or an endless search goes on as asked.
const char* const kMateInFour = "position fen 4Q3/8/p4B2/2k5/p6P/6pB/1P6/6K1 w - - 2 44";

struct MateRuleCase {
  const char* name;
  const char* go;
  const char* last;  // the last info line starts so
};

const MateRuleCase kMateRules[] = {
    {"GameClock", "go wtime 600000 btime 600000 winc 1000 binc 1000", "info depth 5 seldepth 15 score mate 4 "},
    {"MoveTime", "go movetime 600000", "info depth 5 seldepth 15 score mate 4 "},
    {"MateDepth", "go mate 3", "info depth 6 "},
};

class MateRule : public testing::TestWithParam<MateRuleCase> {};

TEST_P(MateRule, ProvenMateEndsOnlyAGameSearch) {
  UciEngine engine;
  engine.Send(kMateInFour);
  engine.Send(GetParam().go);
  EXPECT_EQ(engine.BestMove(), "e8c8 ponder c5b5");
  const std::string info = engine.LastInfo(engine.process->Mark());
  EXPECT_EQ(info.rfind(GetParam().last, 0), 0u) << info;
}

INSTANTIATE_TEST_SUITE_P(Uci, MateRule, testing::ValuesIn(kMateRules),
                         [](const testing::TestParamInfo<MateRuleCase>& info) { return info.param.name; });

TEST(Uci, EndlessSearchGoesPastAProvenMate) {
  UciEngine engine;
  engine.Send(kMateInFour);
  engine.Send("go infinite");
  EXPECT_TRUE(engine.WaitFor("info depth 6 "));
  EXPECT_EQ(engine.process->Output().find("bestmove"), std::string::npos);
  engine.Send("stop");
  EXPECT_EQ(engine.BestMove(), "e8c8 ponder c5b5");
}

TEST(Uci, InfoLinesCarryEveryField) {
  UciEngine engine;
  engine.Send("position startpos");
  engine.Send("go depth 5");
  ASSERT_FALSE(engine.BestMove().empty());
  int lines = 0;
  for (const std::string& line : Lines(engine.process->Output())) {
    if (line.rfind("info depth ", 0) != 0) continue;
    ++lines;
    size_t at = 0;
    for (const char* key : {" seldepth ", " score ", " nodes ", " nps ", " time ", " hashfull ", " pv "}) {
      const size_t found = line.find(key, at);
      ASSERT_NE(found, std::string::npos) << key << " in " << line;
      at = found;
    }
  }
  EXPECT_GT(lines, 0);
}

// ---- Positions -------------------------------------------------------------------------

struct PositionCase {
  const char* name;
  const char* position;
  const char* message;  // an info string the engine gives; empty: none
  const char* best;     // the bestmove of go depth 1 starts so
};

const PositionCase kPositions[] = {
    {"Startpos", "position startpos", "", ""},
    {"MovesAfterStartpos", "position startpos moves e2e4 e7e5 g1f3", "", ""},
    {"FenWithoutCounters", "position fen 4k3/8/8/8/8/8/4P3/4K3 w - -", "", ""},
    {"CastlingInTheList", "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "", ""},
    {"BadFen", "position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP w KQkq - 0 1", "info string invalid position",
     "0000"},
    {"NoKings", "position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string invalid position", "0000"},
    {"NinthRank", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
     "info string invalid position", "0000"},
    {"EnPassantOffTheBoard", "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1",
     "info string invalid position", "0000"},
    {"CountersBelowZero", "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 -3", "info string invalid position", "0000"},
    {"SideNotToMoveInCheck", "position fen k7/8/8/8/8/8/8/K6r b - - 0 1", "info string invalid position", "0000"},
    {"NeitherStartposNorFen", "position somewhere", "info string invalid position", "0000"},
    {"IllegalMoveEndsTheList", "position startpos moves e2e4 e2e4 d7d5", "info string illegal move e2e4", ""},
    {"MoveWithTrailingText", "position startpos moves e2e4x", "info string illegal move e2e4x", ""},
};

class Positions : public testing::TestWithParam<PositionCase> {};

TEST_P(Positions, SetOrRefused) {
  const PositionCase& c = GetParam();
  UciEngine engine;
  const size_t at = engine.Size();
  engine.Send(c.position);
  engine.Send("go depth 1");
  const std::string best = engine.BestMove();
  ASSERT_FALSE(best.empty());
  EXPECT_EQ(best.substr(0, std::string(c.best).size()), c.best);
  if (*c.message) {
    EXPECT_NE(engine.Since(at).find(c.message), std::string::npos) << engine.Since(at);
  } else {
    EXPECT_EQ(engine.Since(at).find("info string"), std::string::npos) << engine.Since(at);
  }
}

INSTANTIATE_TEST_SUITE_P(Uci, Positions, testing::ValuesIn(kPositions),
                         [](const testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

// The legal part of a move list stands: after e2e4 e2e4 Black is to move.
TEST(Uci, PositionKeepsTheLegalPrefix) {
  UciEngine engine;
  engine.Send("position startpos moves e2e4 e2e4");
  engine.Send("go depth 3");
  const std::string best = engine.BestMove();
  ASSERT_GE(best.size(), 4u);
  EXPECT_TRUE(best[1] == '7' || best[1] == '8') << best;  // a Black move
}

// A GUI sends the whole game in one line: thousands of moves are one
// position. A position line too long to take loses the position: the next
// go has none to answer for, rather than the one before.
TEST(Uci, LongMoveListsAreOnePosition) {
  UciEngine engine;
  std::string line = "position startpos moves";
  for (int i = 0; i < 1500; ++i) line += " g1f3 g8f6 f3g1 f6g8";  // 6000 plies: White to move
  line += " e2e4";
  engine.Send(line);
  engine.Send("go depth 1");
  const std::string best = engine.BestMove();
  ASSERT_GE(best.size(), 4u);
  EXPECT_TRUE(best[1] == '7' || best[1] == '8') << best;  // Black answers e2e4
  EXPECT_EQ(engine.process->Output().find("info string"), std::string::npos) << engine.process->Output();
  ASSERT_TRUE(engine.process->Write("position startpos moves e2e4" + std::string(1 << 20, ' ') + "\n"));
  engine.Send("isready");
  EXPECT_TRUE(engine.WaitFor("info string line too long, ignored: position\nreadyok\n"));
  engine.Send("go depth 1");
  EXPECT_EQ(engine.BestMove(), "0000");
  engine.Send("position startpos moves e2e4");
  // Any other line that long names no position: the position stays.
  ASSERT_TRUE(engine.process->Write("setoption name Book File value " + std::string(1 << 20, 'x') + "\n"));
  engine.Send("isready");
  EXPECT_TRUE(engine.WaitFor("info string line too long, ignored: setoption\nreadyok\n"));
  engine.Send("go depth 1");
  const std::string answer = engine.BestMove();
  ASSERT_GE(answer.size(), 4u);
  EXPECT_TRUE(answer[1] == '7' || answer[1] == '8') << answer;
}

// ---- Options ----------------------------------------------------------------------------

// The memory of the table is the engine's as soon as its size is set: no
// search and no new game waits for the system to hand its pages over.
TEST(Uci, TableIsInMemoryOnceItsSizeIsSet) {
  UciEngine engine;
  engine.Send("setoption name Hash value 64");
  engine.Sync();
  std::ifstream status("/proc/" + std::to_string(engine.process->Pid()) + "/status");
  long long residentKb = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) residentKb = std::stoll(line.substr(6));
  }
  EXPECT_GE(residentKb, 64 * 1024);
}

// A table larger than a few megabytes is made ready beside the one in use
// (at start-up beside a small one): a search on the clock starts at once
// with the table there is, but one that no clock ends waits for the new one.
// Its last line shows how full the table is: the megabyte table the tests
// start with is full after this search, 64 MB are not.
struct NewTableCase {
  const char* name;
  const char* ini;
  const char* option;  // sent before the search; empty: none
  bool bigTable;
};

const NewTableCase kNewTables[] = {
    {"OneMegabyte", "", "", false},
    {"SetJustBeforeTheSearch", "", "setoption name Hash value 64", true},
    {"FromTheSettingsFile", "hashsize=64\n", "", true},
};

class NewTable : public testing::TestWithParam<NewTableCase> {};

TEST_P(NewTable, IsInPlaceForASearchWithoutAClock) {
  UciEngine engine(GetParam().ini);
  if (*GetParam().option) engine.Send(GetParam().option);
  engine.Send("position startpos moves e2e4 e7e5");
  engine.Send("go depth 9");
  ASSERT_FALSE(engine.BestMove().empty());
  const long long full = Field(engine.LastInfo(engine.process->Mark()), "hashfull");
  if (GetParam().bigTable) {
    EXPECT_LT(full, 100);
  } else {
    EXPECT_GT(full, 500);
  }
}

INSTANTIATE_TEST_SUITE_P(Uci, NewTable, testing::ValuesIn(kNewTables),
                         [](const testing::TestParamInfo<NewTableCase>& info) { return info.param.name; });

TEST(Uci, OptionsAreSetOrRefused) {
  UciEngine engine;
  const size_t at = engine.Size();
  engine.Send("setoption name Hash value 4");
  engine.Send("setoption name hash value 4096");
  engine.Send("setoption name Move Overhead value lots");
  engine.Send("setoption name move overhead value 100");
  engine.Send("setoption name Ponder value maybe");
  engine.Send("setoption name OwnBook value false");
  engine.Send("setoption name Clear Hash");
  engine.Send("setoption name Frobnicate value 4");
  engine.Send("setoption name GaviotaTbCompression value 7");
  engine.Sync();
  const std::string out = engine.Since(at);
  EXPECT_NE(out.find("info string Hash cannot be 4096"), std::string::npos) << out;
  EXPECT_NE(out.find("info string Move Overhead cannot be lots"), std::string::npos) << out;
  EXPECT_NE(out.find("info string Ponder cannot be maybe"), std::string::npos) << out;
  EXPECT_NE(out.find("info string no option named Frobnicate"), std::string::npos) << out;
  EXPECT_NE(out.find("info string GaviotaTbCompression cannot be 7"), std::string::npos) << out;
  EXPECT_EQ(Lines(out).size(), 6u) << out;  // five refusals and readyok
  // The table of 4 MB is in use by now: the handshake says so.
  engine.Send("uci");
  EXPECT_TRUE(engine.WaitFor("option name Hash type spin default 4 min 1 max 2048\n"));
  EXPECT_TRUE(engine.WaitFor("option name Move Overhead type spin default 100 min 0 max 5000\n"));
  engine.Send("position startpos");
  engine.Send("go depth 4");
  EXPECT_FALSE(engine.BestMove().empty());
}

// Threads, MultiPV and the trace log, as xboard's GUI has them too; the
// handshake shows the values set.
TEST(Uci, ThreadsMultiPvAndTraceLogAreSetOrRefused) {
  UciEngine engine;
  const size_t at = engine.Size();
  engine.Send("setoption name Threads value 4");
  for (const char* bad : {"0", "-1", "x", "257"}) engine.Send(std::string("setoption name Threads value ") + bad);
  engine.Send("setoption name MultiPV value 3");
  engine.Send("setoption name MultiPV value 0");
  engine.Send("setoption name multipv value many");
  engine.Send("setoption name Trace Log value maybe");
  engine.Sync();
  EXPECT_EQ(engine.Since(at),
            "info string Threads cannot be 0 (a number from 1 to 256), unchanged\n"
            "info string Threads cannot be -1 (a number from 1 to 256), unchanged\n"
            "info string Threads cannot be x (a number from 1 to 256), unchanged\n"
            "info string Threads cannot be 257 (a number from 1 to 256), unchanged\n"
            "info string MultiPV cannot be 0 (a number from 1 to 256), unchanged\n"
            "info string MultiPV cannot be many (a number from 1 to 256), unchanged\n"
            "info string Trace Log cannot be maybe (true or false), unchanged\n"
            "readyok\n");
  engine.Send("uci");
  EXPECT_TRUE(engine.WaitFor("option name Threads type spin default 4 min 1 max 256\n"
                             "option name MultiPV type spin default 3 min 1 max 256\n"
                             "option name Trace Log type check default false\n"));
}

TEST(Uci, ThreadsAndTraceLogDefaultsComeFromTheSettingsFile) {
  UciEngine engine("threads=6\nlogfile=1\n");
  const std::string& out = engine.process->Output();
  EXPECT_NE(out.find("option name Threads type spin default 6 min 1 max 256\n"), std::string::npos);
  EXPECT_NE(out.find("option name Trace Log type check default true\n"), std::string::npos);
}

// The log starts with the option and ends with it.
TEST(Uci, TraceLogStartsAndEnds) {
  UciEngine engine;
  engine.Send("setoption name Trace Log value true");
  engine.Send("position startpos moves e2e4");
  engine.Send("setoption name Trace Log value false");
  engine.Send("position startpos moves d2d4");
  engine.Sync();
  engine.process->Send("quit");
  EXPECT_EQ(engine.process->WaitExit(), 0);
  const std::string log = ReadTheLog(engine.folder);
  EXPECT_NE(log.find("> Received position startpos moves e2e4\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("d2d4"), std::string::npos) << log;
  engine.Start();  // for the fixture's own quit
}

struct SearchMovesCase {
  const char* name;
  const char* go;
  int depth;            // of the last info line
  const char* message;  // an info string the engine gives; empty: none
  const char* best;     // the bestmove starts so
};

const SearchMovesCase kSearchMoves[] = {
    {"OneMove", "go depth 3 searchmoves a2a3", 3, "", "a2a3"},
    {"TwoMovesThenAKeyword", "go searchmoves h2h3 h2h4 depth 2", 2, "", "h2h"},
    {"IllegalMoveSkipped", "go searchmoves e2e5 b1a3 depth 2", 2,
     "info string go: searchmoves e2e5 is no legal move, skipped", "b1a3"},
    {"NoLegalMoveSearchesAll", "go searchmoves e2e5 xyz depth 2", 2,
     "info string go: searchmoves names no legal move, every move is searched", ""},
    {"EmptyList", "go depth 2 searchmoves", 2,
     "info string go: searchmoves names no legal move, every move is searched", ""},
};

class SearchMoves : public testing::TestWithParam<SearchMovesCase> {};

// The bestmove is one of the moves listed (the engine's own guarantee), and
// the words after the list are go's again: the depth holds.
TEST_P(SearchMoves, LimitTheMoveSent) {
  const SearchMovesCase& c = GetParam();
  UciEngine engine;
  engine.Send("position startpos");
  const size_t at = engine.Size();
  engine.Send(c.go);
  const std::string best = engine.BestMove();
  ASSERT_FALSE(best.empty());
  const std::string said = engine.Since(at);
  EXPECT_EQ(best.substr(0, std::string(c.best).size()), c.best);
  if (*c.message) {
    EXPECT_NE(said.find(std::string(c.message) + "\n"), std::string::npos) << said;
  } else {
    EXPECT_EQ(said.find("info string"), std::string::npos) << said;
  }
  EXPECT_EQ(Field(engine.LastInfo(engine.process->Mark()), "depth"), c.depth) << said;
  // The next search has every move again.
  engine.Send("go depth 1");
  EXPECT_FALSE(engine.BestMove().empty());
}

INSTANTIATE_TEST_SUITE_P(Uci, SearchMoves, testing::ValuesIn(kSearchMoves),
                         [](const testing::TestParamInfo<SearchMovesCase>& info) { return info.param.name; });

TEST(Uci, BookMoveUnlessOwnBookIsOff) {
  for (const bool own : {true, false}) {
    UciEngine engine;
    book_test::WriteKeyFiles(engine.folder);
    engine.folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("a3! e5!"));
    engine.process->Send("quit");
    engine.process->WaitExit();
    engine.Start();  // the book is read at start-up
    if (!own) engine.Send("setoption name OwnBook value false");
    engine.Send("ucinewgame");
    engine.Send("position startpos");
    const size_t at = engine.Size();
    engine.Send("go wtime 10000 btime 10000");
    const std::string best = engine.BestMove();
    if (own) {
      EXPECT_EQ(best, "a2a3");
      EXPECT_NE(engine.Since(at).find("info string book move a2a3\n"), std::string::npos);
    } else {
      EXPECT_NE(best, "a2a3");
      EXPECT_EQ(engine.Since(at).find("book"), std::string::npos);
    }
  }
}

// The book answers a game on the clock only: a GUI that asks for analysis
// (an endless search, a fixed time, a depth, a node count, a mate) gets a
// search and its lines, also in the book's positions.
TEST(Uci, BookOnlyForAGameOnTheClock) {
  struct Case {
    const char* go;
    bool book;
  };
  const Case cases[] = {
      {"go wtime 10000 btime 10000", true},
      {"go btime 10000", true},
      {"go movetime 300", false},
      {"go depth 3", false},
      {"go nodes 5000", false},
      {"go mate 2", false},
      {"go infinite", false},
      {"go wtime 10000 btime 10000 depth 4", false},
      {"go winc 100 binc 100", false},
  };
  UciEngine engine;
  book_test::WriteKeyFiles(engine.folder);
  engine.folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("a3! e5!"));
  engine.process->Send("quit");
  engine.process->WaitExit();
  engine.Start();  // the book is read at start-up
  for (const Case& c : cases) {
    engine.Send("position startpos");
    const size_t at = engine.Size();
    engine.Send(c.go);
    if (std::string(c.go) == "go infinite") {
      ASSERT_TRUE(engine.WaitFor("info depth 3 "));
      engine.Send("stop");
    }
    const std::string best = engine.BestMove();
    const std::string said = engine.Since(at);
    if (c.book) {
      EXPECT_EQ(best, "a2a3") << c.go;
      EXPECT_NE(said.find("info string book move a2a3\n"), std::string::npos) << c.go;
    } else {
      EXPECT_EQ(said.find("book"), std::string::npos) << c.go << "\n" << said;
      EXPECT_NE(said.find("info depth 1 "), std::string::npos) << c.go << "\n" << said;
    }
  }
}

// A book move outside the moves a search may play is not played.
TEST(Uci, SearchMovesKeepTheBookToTheList) {
  UciEngine engine;
  book_test::WriteKeyFiles(engine.folder);
  engine.folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("a3! e5!"));
  engine.process->Send("quit");
  engine.process->WaitExit();
  engine.Start();  // the book is read at start-up
  engine.Send("position startpos");
  const size_t at = engine.Size();
  engine.Send("go wtime 10000 btime 10000 searchmoves g1f3");
  const std::string best = engine.BestMove();
  EXPECT_EQ(best.substr(0, best.find(' ')), "g1f3");
  EXPECT_EQ(engine.Since(at).find("book"), std::string::npos);
  engine.Send("go wtime 10000 btime 10000 searchmoves g1f3 a2a3");
  EXPECT_EQ(engine.BestMove(), "a2a3");
}

// Debian's tables hold three pieces only: they answer, but without the
// five-piece tables the engine does not use them, as at start-up.
TEST(Uci, TablebasesFromTheOptions) {
  UciEngine engine;
  engine.Send("setoption name GaviotaTbPath value /usr/share/gaviotatb/gtb4");
  engine.Send("setoption name GaviotaTbCompression value 4");
  const size_t at = engine.Size();
  engine.Send("isready");
  EXPECT_TRUE(engine.WaitFor("readyok\n"));
  EXPECT_EQ(engine.Since(at),
            "info string tablebases in /usr/share/gaviotatb/gtb4 only for three pieces: not used without the "
            "five-piece ones\nreadyok\n");
  engine.Send("setoption name GaviotaTbPath value /no/such/folder");
  engine.Send("isready");
  // A folder without tables keeps those found before.
  EXPECT_TRUE(engine.WaitFor("info string no tablebases in /no/such/folder, keeping those in "
                             "/usr/share/gaviotatb/gtb4 (only for three pieces: not used without the five-piece "
                             "ones)\n"));
  engine.Send("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  engine.Send("go depth 4");
  EXPECT_FALSE(engine.BestMove().empty());
}

TEST(Uci, DebugSaysMore) {
  UciEngine engine;
  engine.Send("debug on");
  engine.Send("position startpos");
  engine.Send("go movetime 100");
  EXPECT_TRUE(engine.WaitFor("info string budget "));
  EXPECT_FALSE(engine.BestMove().empty());
}

// However long the increment, one move keeps 15% of a short clock in reserve.
TEST(Uci, ShortClockKeepsItsReserve) {
  UciEngine engine;
  engine.Send("debug on");
  engine.Send("position startpos");
  engine.Send("go wtime 1500 btime 1500 winc 4000 binc 4000");
  EXPECT_TRUE(engine.WaitFor("info string budget 1275 ms, hard limit 1275 ms,"));
  EXPECT_FALSE(engine.BestMove().empty());
}

// Whatever a GUI sends in the middle of a search, the search ends with one
// bestmove and the command then acts.
TEST(Uci, CommandsThatNeedTheEngineIdleWaitForTheSearch) {
  UciEngine engine;
  engine.Send("position startpos");
  engine.Send("go infinite");
  ASSERT_TRUE(engine.WaitFor("info depth 4 "));
  engine.Send("position startpos moves e2e4");
  EXPECT_FALSE(engine.BestMove(5000).empty());
  engine.Send("go depth 2");
  const std::string best = engine.BestMove();
  ASSERT_GE(best.size(), 4u);
  EXPECT_TRUE(best[1] == '7' || best[1] == '8') << best;  // Black's move: the new position counts
}

}  // namespace
