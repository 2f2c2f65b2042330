// Every principal variation the engine prints is a sequence of legal moves
// from the position it searched: in xboard's thinking lines (analysing,
// thinking and pondering), in UCI's info lines and bestmove, and in the log.
// Each line is played move by move with the engine's own move generator.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "output_text.h"
#include "position/board.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace pv_legality {
namespace {

struct PvCase {
  const char* name;
  const char* fen;
};

// Captures and promotions on both sides, checks, mates, castling, en passant
// and endings with few pieces: the lines the search cuts and resumes most.
const PvCase kPvCases[] = {
    {"PromotionsAndCapturesEverywhere", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"},
    {"CastlingBothWays", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"EnPassantAndChecks", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
    {"PromotionRace", "8/1P6/8/8/8/8/5k1p/K7 w - - 0 1"},
    {"UnderpromotionMates", "8/5P1k/6p1/6K1/8/8/8/8 w - - 0 1"},
    {"MateInTwo", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1"},
    {"MateThreatened", "6k1/5ppp/8/8/8/8/q4PPP/6K1 w - - 0 1"},
    {"QueenAgainstRook", "8/8/8/3k4/8/8/2r5/K3Q3 w - - 0 1"},
    {"RookEnding", "8/5pk1/6p1/1R6/r6P/6P1/5PK1/8 w - - 0 40"},
    {"KingAndPawn", "8/8/8/8/8/4k3/4P3/4K3 w - - 0 1"},
    {"BlackToMoveMiddlegame", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R b KQ - 0 8"},
};

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A position as the engine's move generator sees it.
struct Position {
  explicit Position(const std::string& fen) {
    int fullMove = 1;
    valid = ParseFen(fen.c_str(), board, side, fullMove) == 0;
    InCheckCell(board) = static_cast<u8>(InCheck(board, side));
  }
  // Plays the legal move with this text (either case of a promotion letter);
  // false when there is none.
  bool Play(const std::string& text) {
    Move list[MAX_MOVES];
    u16 count = 0;
    GenerateMoves(board, list, count, side, 0);
    for (int i = 0; i < count; ++i) {
      char own[16];
      if (!SameText(MoveToText(own, list[i], 0), text)) continue;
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

// Empty when every move of `moves` is legal in turn from the position after
// `before`; otherwise what went wrong.
std::string CheckLine(const std::string& fen, const std::vector<std::string>& before,
                      const std::vector<std::string>& moves) {
  Position position(fen);
  if (!position.valid) return "the test's FEN does not parse: " + fen;
  for (const std::string& move : before) {
    if (!position.Play(move)) return "the game's move " + move + " is illegal";
  }
  for (size_t i = 0; i < moves.size(); ++i) {
    if (!position.Play(moves[i])) return "move " + std::to_string(i + 1) + " (" + moves[i] + ") is illegal";
  }
  return "";
}

// ---- xboard's thinking lines ---------------------------------------------------------

// "depth score time nodes [(ponder move)] moves...", the first move perhaps
// marked "!" or "?": four numbers (the score may be negative) and the rest.
bool SplitThinkingLine(const std::string& line, std::vector<std::string>& rest) {
  const std::vector<std::string> words = SplitWords(line);
  if (words.size() < 4 || line.empty() || line[0] == '\t') return false;
  for (int i = 0; i < 4; ++i) {
    const std::string& number = words[i];
    const size_t digits = number.find_first_not_of("0123456789", i == 1 && number[0] == '-' ? 1 : 0);
    if (digits != std::string::npos || number == "-") return false;
  }
  rest.assign(words.begin() + 4, words.end());
  return true;
}

struct ThinkingLine {
  std::string ponder;  // the predicted reply in brackets, when pondering
  std::vector<std::string> moves;
};

bool ParseThinkingLine(const std::string& line, ThinkingLine& parsed) {
  std::vector<std::string> rest;
  if (!SplitThinkingLine(line, rest)) return false;
  parsed = ThinkingLine{};
  for (std::string word : rest) {
    if (word.size() > 2 && word.front() == '(' && word.back() == ')') {
      parsed.ponder = word.substr(1, word.size() - 2);
      continue;
    }
    if (parsed.moves.empty() && (word.back() == '!' || word.back() == '?')) word.pop_back();
    parsed.moves.push_back(word);
  }
  return true;
}

// Checks every thinking line of `text` as a line from `fen` after `before`
// (and the bracketed reply, when there is one); returns how many it checked.
int CheckThinkingLines(const std::string& text, const std::string& fen, const std::vector<std::string>& before,
                       const std::string& where) {
  int checked = 0;
  for (const std::string& line : SplitLines(text)) {
    ThinkingLine parsed;
    if (!ParseThinkingLine(line, parsed)) continue;
    std::vector<std::string> start = before;
    if (!parsed.ponder.empty()) start.push_back(parsed.ponder);
    EXPECT_EQ(CheckLine(fen, start, parsed.moves), "") << where << ": " << line;
    ++checked;
  }
  return checked;
}

// ---- UCI's info lines -------------------------------------------------------------------

std::vector<std::string> UciPv(const std::string& line) {
  const size_t at = line.find(" pv ");
  if (at == std::string::npos) return {};
  return SplitWords(line.substr(at + 4));
}

int CheckInfoLines(const std::string& text, const std::string& fen, const std::vector<std::string>& before,
                   const std::string& where) {
  int checked = 0;
  for (const std::string& line : SplitLines(text)) {
    if (line.rfind("info ", 0) != 0 || line.find(" pv ") == std::string::npos) continue;
    EXPECT_EQ(CheckLine(fen, before, UciPv(line)), "") << where << ": " << line;
    ++checked;
  }
  return checked;
}

// "bestmove m [ponder r]" is a line of its own.
void CheckBestMove(const std::string& text, const std::string& fen, const std::vector<std::string>& before) {
  const size_t at = text.rfind("bestmove ");
  ASSERT_NE(at, std::string::npos) << text;
  std::vector<std::string> words = SplitWords(text.substr(at, text.find('\n', at) - at));
  if (words.at(1) == "0000") return;  // no legal move
  std::vector<std::string> line = {words.at(1)};
  if (words.size() == 4 && words[2] == "ponder") line.push_back(words[3]);
  EXPECT_EQ(CheckLine(fen, before, line), "") << text.substr(at);
}

std::string LogIni() { return QuickIni("logfile=1\n"); }

// What a UCI engine sent, as its log keeps it: each line after "< ".
std::string SentLines(const std::string& log) {
  std::string sent;
  for (const std::string& line : SplitLines(log)) {
    if (line.rfind("< ", 0) == 0) sent += line.substr(2) + "\n";
  }
  return sent;
}

class PrintedLines : public testing::TestWithParam<PvCase> {};

TEST_P(PrintedLines, AreLegalInUciInfoAndTheLog) {
  TempFolder folder;
  folder.Write("Tharlen.ini", LogIni());
  const std::string fen = GetParam().fen;
  const int depth = k32BitBuild ? 6 : 8;
  std::string input = "uci\nsetoption name OwnBook value false\nposition fen " + fen + "\n";
  input += "go depth " + std::to_string(depth);
  EngineProcess engine(folder.Path());
  engine.Send(input);
  ASSERT_TRUE(engine.WaitFor("bestmove ", 120000)) << engine.Output();
  ASSERT_TRUE(engine.WaitFor("\n"));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
  EXPECT_GT(CheckInfoLines(engine.Output(), fen, {}, "output"), 0) << engine.Output();
  CheckBestMove(engine.Output(), fen, {});
  const std::string sent = SentLines(ReadTheLog(folder));
  EXPECT_GT(CheckInfoLines(sent, fen, {}, "log"), 0);
  CheckBestMove(sent, fen, {});
}

TEST_P(PrintedLines, AreLegalInXboardAnalysisAndTheLog) {
  TempFolder folder;
  folder.Write("Tharlen.ini", LogIni());
  const std::string fen = GetParam().fen;
  EngineProcess engine(folder.Path());
  engine.Send("xboard\nprotover 2\nsetboard " + fen + "\npost\nanalyze");
  // Deep enough that the table, the null move and the re-searches have cut
  // lines; positions that end sooner stop at the deepest iteration.
  const std::string deep = k32BitBuild ? "\n 6 " : "\n 8 ";
  engine.WaitFor(deep, 60000) || engine.WaitFor("<max search depth reached", 1000);
  engine.Send("exit\nquit");
  EXPECT_EQ(engine.WaitExit(), 0);
  EXPECT_GT(CheckThinkingLines(engine.Output(), fen, {}, "output"), 0) << engine.Output();
  EXPECT_GT(CheckThinkingLines(ReadTheLog(folder), fen, {}, "log"), 0);
}

// The engine thinks on its move, sends it, and ponders on the reply its
// line predicts: the pondering lines start after that reply.
TEST_P(PrintedLines, AreLegalWhileThinkingAndPondering) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const std::string fen = GetParam().fen;
  EngineProcess engine(folder.Path());
  engine.Send("xboard\nprotover 2\nsetboard " + fen + "\nhard\npost\nlevel 0 1 0\ntime 200\notim 6000\ngo");
  if (!engine.WaitFor("\nmove ", 20000)) {
    // No move: the game is over in this position.
    EXPECT_TRUE(engine.Output().find("{") != std::string::npos || engine.Output().find("I lost") != std::string::npos)
        << engine.Output();
    return;
  }
  const size_t moveAt = engine.Mark();
  ASSERT_TRUE(engine.WaitFor("\n"));
  const std::string move = engine.Output().substr(moveAt, engine.Mark() - 1 - moveAt);
  engine.Collect(500);
  engine.Send("force\nquit");
  EXPECT_EQ(engine.WaitExit(), 0);
  const std::string& out = engine.Output();
  const std::string thinking = out.substr(0, moveAt);
  const std::string pondering = out.substr(moveAt);
  EXPECT_GT(CheckThinkingLines(thinking, fen, {}, "thinking"), 0) << out;
  CheckThinkingLines(pondering, fen, {move}, "pondering");
}

INSTANTIATE_TEST_SUITE_P(Positions, PrintedLines, testing::ValuesIn(kPvCases),
                         [](const testing::TestParamInfo<PvCase>& info) { return std::string(info.param.name); });

// A game the engine plays against itself: every position of it searched and
// every line checked from there.
TEST(PrintedLinesInAGame, AreLegalAtEveryMove) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("uci\nsetoption name OwnBook value false");
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  std::vector<std::string> game;
  const int plies = k32BitBuild ? 24 : 60;
  for (int ply = 0; ply < plies; ++ply) {
    std::string position = "position startpos";
    if (!game.empty()) position += " moves";
    for (const std::string& move : game) position += " " + move;
    const size_t from = engine.Output().size();
    engine.Send(position + "\ngo depth 5");
    ASSERT_TRUE(engine.WaitFor("bestmove ", 60000));
    ASSERT_TRUE(engine.WaitFor("\n"));
    const std::string search = engine.Output().substr(from);
    CheckInfoLines(search, start, game, "ply " + std::to_string(ply));
    CheckBestMove(search, start, game);
    const std::vector<std::string> words = SplitWords(search.substr(search.rfind("bestmove ")));
    if (words.at(1) == "0000") break;  // the game is over
    game.push_back(words.at(1));
  }
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

}  // namespace
}  // namespace pv_legality
