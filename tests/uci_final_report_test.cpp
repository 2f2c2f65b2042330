// The last info line before bestmove, as a UCI GUI reads it: the result the
// move comes from, printed once, with the line's second move as the ponder
// move, however the search ended (a node count, stop, the clock).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "output_text.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace uci_final_report {
namespace {

// An info line without what changes from one print to the next (nodes,
// speed, time, table use): depth, seldepth, score and line.
struct Info {
  int nDepth = 0;
  std::string score;  // "cp 12", "mate 3", "cp 40 lowerbound" ...
  std::vector<std::string> pv;
  bool bBound = false;
  std::string text;
  bool operator==(const Info& other) const {
    return nDepth == other.nDepth && score == other.score && pv == other.pv;
  }
};

Info ParseInfo(const std::string& line) {
  Info info;
  info.text = line;
  const std::vector<std::string> words = SplitWords(line);
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "depth") info.nDepth = std::stoi(words.at(i + 1));
    if (words[i] == "score") {
      info.score = words.at(i + 1) + " " + words.at(i + 2);
      if (i + 3 < words.size() && (words[i + 3] == "lowerbound" || words[i + 3] == "upperbound")) {
        info.score += " " + words[i + 3];
        info.bBound = true;
      }
    }
    if (words[i] == "pv") {
      info.pv.assign(words.begin() + static_cast<long>(i) + 1, words.end());
      break;
    }
  }
  return info;
}

struct SearchOutput {
  std::vector<Info> infos;
  std::string best;
  std::string ponder;
};

SearchOutput ParseSearch(const std::string& text) {
  SearchOutput out;
  for (const std::string& line : SplitLines(text)) {
    if (line.rfind("info depth ", 0) == 0) out.infos.push_back(ParseInfo(line));
    if (line.rfind("bestmove ", 0) == 0) {
      const std::vector<std::string> words = SplitWords(line);
      out.best = words.at(1);
      if (words.size() == 4 && words[2] == "ponder") out.ponder = words[3];
    }
  }
  return out;
}

// What every search's end must show. `context` names the case in failures.
void CheckFinalReport(const SearchOutput& out, const std::string& context) {
  ASSERT_FALSE(out.best.empty()) << context;
  ASSERT_FALSE(out.infos.empty()) << context;
  const Info& last = out.infos.back();
  ASSERT_FALSE(last.pv.empty()) << context << ": " << last.text;
  EXPECT_EQ(last.pv[0], out.best) << context << ": " << last.text;
  // The ponder move is the line's second move, whenever it has one.
  EXPECT_EQ(out.ponder, last.pv.size() >= 2 ? last.pv[1] : "") << context << ": " << last.text;
  if (out.infos.size() >= 2) {
    EXPECT_FALSE(out.infos[out.infos.size() - 2] == last) << context << ", printed twice: " << last.text;
  }
}

struct UciSession {
  UciSession() {
    folder.Write("Tharlen.ini", QuickIni());
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("uci\nsetoption name OwnBook value false");
    EXPECT_TRUE(process->WaitFor("uciok\n"));
  }
  ~UciSession() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  // Everything from the go to the bestmove line.
  std::string Search(const std::string& position, const std::string& go, int stopAfterMs = -1) {
    const size_t from = process->Output().size();
    process->Send("position " + position + "\n" + go);
    if (stopAfterMs >= 0) {
      process->Collect(stopAfterMs);
      process->Send("stop");
    }
    EXPECT_TRUE(process->WaitFor("bestmove ", 60000)) << go;
    EXPECT_TRUE(process->WaitFor("\n"));
    return process->Output().substr(from);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

const char* kReportMiddlegame = "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
const char* kReportTactics = "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";

// A node count stops the search at the same place every time: these counts
// stop it everywhere in an iteration, before its first root move is done,
// after it, and in the search again after a window failed.
TEST(FinalReport, AfterANodeCountEndsTheSearch) {
  UciSession session;
  const long long limit = k32BitBuild ? 60000 : 400000;
  for (const char* position : {kReportMiddlegame, kReportTactics}) {
    for (long long nodes = 700; nodes <= limit; nodes = nodes * 13 / 10) {
      const std::string context = std::string(position) + ", go nodes " + std::to_string(nodes);
      const SearchOutput out = ParseSearch(session.Search(position, "go nodes " + std::to_string(nodes)));
      CheckFinalReport(out, context);
      // A whole line, unless it only bounds the score or comes from the
      // first iteration (whose replies are not searched).
      if (!out.infos.empty() && !out.infos.back().bBound && out.infos.back().nDepth >= 2) {
        EXPECT_GE(out.infos.back().pv.size(), 2u) << context << ": " << out.infos.back().text;
      }
    }
  }
}

TEST(FinalReport, AfterStop) {
  UciSession session;
  for (int ms : {30, 120, 400, 900}) {
    const std::string context = "stop after " + std::to_string(ms) + " ms";
    CheckFinalReport(ParseSearch(session.Search(kReportMiddlegame, "go infinite", ms)), context);
  }
}

TEST(FinalReport, AfterTheClockEndsTheSearch) {
  UciSession session;
  for (const char* go : {"go wtime 4000 btime 4000", "go wtime 9000 btime 9000 winc 100 binc 100",
                         "go wtime 30000 btime 30000 movestogo 20"}) {
    CheckFinalReport(ParseSearch(session.Search(kReportMiddlegame, go)), go);
    CheckFinalReport(ParseSearch(session.Search(kReportTactics, go)), go);
  }
}

TEST(FinalReport, AfterAFixedDepthIsTheLastIterationOnce) {
  UciSession session;
  const SearchOutput out = ParseSearch(session.Search(kReportMiddlegame, "go depth 6"));
  CheckFinalReport(out, "go depth 6");
  EXPECT_EQ(out.infos.back().nDepth, 6);
}

}  // namespace
}  // namespace uci_final_report
