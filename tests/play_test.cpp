// The engine playing through a pipe: moves under a clock, results, pondering,
// analysis, and commands that arrive while it searches.
#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "engine_process.h"

namespace {

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// An engine in a fresh folder, talking xboard.
struct Engine {
  explicit Engine(const std::string& extraIni = "") {
    folder.Write("Tharlen.ini", QuickIni(extraIni));
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("xboard");
    process->Send("protover 2");
    EXPECT_TRUE(process->WaitFor("feature done=1\n"));
  }
  ~Engine() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  void Send(const std::string& line) { process->Send(line); }
  bool WaitFor(const std::string& text, int ms = 30000) { return process->WaitFor(text, ms); }
  // The move the engine sends next, e.g. "e2e4"; lastMoveLine is where its
  // "move" line starts in the output.
  std::string NextMove(int ms = 30000) {
    if (!process->WaitFor("\nmove ", ms)) return "";
    const size_t start = process->Mark();
    lastMoveLine = start - 5;
    if (!process->WaitFor("\n", 5000)) return "";
    return process->Output().substr(start, process->Mark() - 1 - start);
  }
  // The search line printed just before the last move.
  std::string FinalLine() {
    const std::string& out = process->Output();
    const size_t end = lastMoveLine - 2;  // "<line>\n\nmove ...": the first line end
    const size_t start = out.rfind('\n', end - 1) + 1;
    return out.substr(start, end - start);
  }
  size_t lastMoveLine = 0;
  std::string Log() { return ReadTheLog(folder); }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

const char* kMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

// However little is left on the clock, the move comes before it runs out.
TEST(Play, AnswersEveryClockInTime) {
  Engine engine;
  engine.Send("level 0 1 0");
  for (int centiseconds : {6000, 2500, 900, 400, 199, 150, 90, 40, 5}) {
    engine.Send("force");
    engine.Send(std::string("setboard ") + kMiddlegame);
    engine.Send("time " + std::to_string(centiseconds));
    engine.Send("otim 6000");
    const long long start = NowMs();
    engine.Send("go");
    const std::string move = engine.NextMove(centiseconds * 10 + 2000);
    const long long used = NowMs() - start;
    EXPECT_FALSE(move.empty()) << centiseconds;
    EXPECT_LT(used, std::max(centiseconds * 10 / 2, 300)) << "clock " << centiseconds << " cs";
  }
}

TEST(Play, CheckmateIsAnnouncedAfterTheMove) {
  {
    Engine engine;
    engine.Send("level 0 1 0");
    engine.Send("time 6000");
    engine.Send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine.Send("go");
    EXPECT_EQ(engine.NextMove(), "a1a8");
    EXPECT_TRUE(engine.WaitFor("1-0 {Checkmate}\n"));
  }
  {
    Engine engine;
    engine.Send("level 0 1 0");
    engine.Send("time 6000");
    engine.Send("setboard r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    engine.Send("go");
    EXPECT_EQ(engine.NextMove(), "a8a1");
    EXPECT_TRUE(engine.WaitFor("0-1 {Checkmate}\n"));
  }
}

TEST(Play, NoLegalMoveEndsTheGame) {
  {
    Engine engine;
    engine.Send("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    engine.Send("go");
    EXPECT_TRUE(engine.WaitFor("I lost\n"));
  }
  {
    Engine engine;
    engine.Send("setboard k7/8/1Q6/8/8/8/8/7K b - - 0 1");
    engine.Send("go");
    EXPECT_TRUE(engine.WaitFor("1/2-1/2 {Stalemate}\n"));
  }
}

TEST(Play, PromotionIsSentWithAnUpperCaseLetter) {
  Engine engine;
  engine.Send("level 0 1 0");
  engine.Send("time 6000");
  engine.Send("setboard 8/4P2k/8/8/8/8/8/4K3 w - - 0 1");
  engine.Send("go");
  EXPECT_EQ(engine.NextMove(), "e7e8Q");
}

TEST(Play, SingleLegalMoveIsPlayedAfterTheFirstIteration) {
  Engine engine;
  engine.Send("level 0 5 0");
  engine.Send("time 30000");
  engine.Send("setboard 7k/8/8/8/8/8/6q1/7K w - - 0 1");  // only Kxg2
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor(" 1 "));
  EXPECT_EQ(engine.NextMove(), "h1g2");
  EXPECT_EQ(engine.process->Output().find("\n 2 "), std::string::npos);
}

TEST(Play, AnalysisWithoutLegalMovesWaitsForCommands) {
  Engine engine;
  engine.Send("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  engine.Send("analyze");
  EXPECT_TRUE(engine.WaitFor("<no legal moves ... waiting for command>\n"));
  engine.Send("hint");
  EXPECT_TRUE(engine.WaitFor("hint command not handled while engine is analyzing\n"));
  EXPECT_TRUE(engine.WaitFor("<no legal moves ... waiting for command>\n"));
  engine.Send("exit");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 0"));
}

TEST(Play, CommandsDuringAnalysis) {
  Engine engine;
  engine.Send("new");
  engine.Send("force");
  engine.Send("e2e4");
  engine.Send("analyze");
  EXPECT_TRUE(engine.WaitFor(" 4 "));
  // A move while analysing: the search stops, the move is made, analysis
  // goes on from the new position.
  engine.Send("e7e5");
  EXPECT_TRUE(engine.WaitFor("\n 1 "));
  EXPECT_TRUE(engine.WaitFor(" 3 "));
  // new: the game starts again and analysis goes on from the initial position.
  engine.Send("new");
  EXPECT_TRUE(engine.WaitFor("\n 1 "));
  engine.Send("exit");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0"));
  EXPECT_EQ(engine.process->Output().find("\nmove "), std::string::npos);
}

TEST(Play, MoveNowAndUndoWhileThinking) {
  Engine engine;
  engine.Send("level 0 60 0");
  engine.Send("time 360000");
  engine.Send(std::string("setboard ") + kMiddlegame);
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\n 5 "));
  const long long start = NowMs();
  engine.Send("?");
  EXPECT_FALSE(engine.NextMove().empty());
  EXPECT_LT(NowMs() - start, 5000);

  // Undo while thinking: the move is sent first, then taken back, and the
  // engine waits in force mode.
  engine.Send("force");
  engine.Send(std::string("setboard ") + kMiddlegame);
  engine.Send("a2a3");
  engine.Send("time 360000");
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\n 5 "));
  engine.Send("undo");
  EXPECT_FALSE(engine.NextMove().empty());
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor(std::string("static evaluation of ") +
                             "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/P1N2N2/1P2BPPP/R2QKB1R b KQ - 0 0"));
}

// The engine ponders on the reply its line predicts; the same reply is a
// hit, another one a miss. Either way it answers, and its board stays the
// game's board.
TEST(Play, PonderHitAndMiss) {
  for (const bool hit : {true, false}) {
    Engine engine("logfile=1\n");
    engine.Send("hard");
    engine.Send("level 0 1 0");
    engine.Send("time 1000");
    engine.Send("setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    engine.Send("go");
    const std::string first = engine.NextMove();
    ASSERT_FALSE(first.empty());
    // The final line before the move holds the predicted reply second.
    const std::string finalLine = engine.FinalLine();
    const size_t firstAt = finalLine.find(first + " ");
    ASSERT_NE(firstAt, std::string::npos) << finalLine;
    const std::string predicted = finalLine.substr(firstAt + first.size() + 1, 4);
    engine.Send("time 1000");
    engine.Send(hit ? predicted : (predicted == "a7a6" ? "h7h6" : "a7a6"));
    const std::string second = engine.NextMove();
    EXPECT_FALSE(second.empty());
    engine.Send("force");
    engine.Send("eval");
    ASSERT_TRUE(engine.WaitFor("static evaluation of "));
    engine.Send("quit");
    engine.process->WaitExit();
    const std::string log = engine.Log();
    EXPECT_NE(log.find("Pondering on " + predicted), std::string::npos);
    EXPECT_NE(log.find(hit ? "Ponder hit!\n" : "No Ponder hit!\n"), std::string::npos) << log;
    engine.process = std::make_unique<EngineProcess>(engine.folder.Path());  // for the destructor's quit
  }
}

// Force while pondering: the predicted reply never happened, so it comes off
// the board again.
TEST(Play, ForceWhilePonderingRestoresTheGame) {
  Engine engine;
  engine.Send("hard");
  engine.Send("level 0 1 0");
  engine.Send("time 1000");
  engine.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  engine.Send("go");
  const std::string move = engine.NextMove();
  ASSERT_FALSE(move.empty());
  engine.Send("force");
  engine.Send("eval");
  ASSERT_TRUE(engine.WaitFor("static evaluation of "));
  ASSERT_TRUE(engine.WaitFor(" = "));
  const std::string& out = engine.process->Output();
  const size_t at = out.rfind("static evaluation of ");
  // Black is to move: the engine's move is on the board, the prediction is not.
  EXPECT_NE(out.substr(at, 80).find(" b - - 0 0"), std::string::npos) << out.substr(at, 80);
}

}  // namespace
