// Real Polyglot books: one that Debian's polyglot builds from games of our
// own, and the book of Debian's gnuchess-book read against polyglot's
// dump-book and pychess.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "polyglot_fixture.h"

namespace polyglot_books_test {

using namespace polyglot_test;

constexpr const char* kGnuchessBook = "/usr/share/games/gnuchess/book.bin";

std::string SortedWords(const std::string& text) {
  std::vector<std::string> words = Words(text);
  std::sort(words.begin(), words.end());
  std::string sorted;
  for (const std::string& w : words) sorted += (sorted.empty() ? "" : " ") + w;
  return sorted;
}

// The games as PGN, moves in coordinate notation (polyglot reads them), all
// drawn: every move then weighs 1 for each game that played it.
std::string GamesAsPgn() {
  std::string pgn;
  for (const BookGame& game : kBookGames) {
    pgn += std::string("[Event \"") + game.szName + "\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n" +
           "[White \"A\"]\n[Black \"B\"]\n[Result \"1/2-1/2\"]\n\n";
    const std::vector<std::string> moves = Words(game.szMoves);
    for (size_t i = 0; i < moves.size(); ++i) {
      if (i % 2 == 0) pgn += std::to_string(i / 2 + 1) + ". ";
      pgn += moves[i] + ' ';
    }
    pgn += "1/2-1/2\n\n";
  }
  return pgn;
}

// Every position of the games finds exactly the moves the games played from
// it (by any move order), each weighing the number of games that played it.
TEST(PolyglotMadeBook, EveryPositionFindsItsMoves) {
  const std::string polyglot = PolyglotProgram();
  ASSERT_FALSE(polyglot.empty()) << "polyglot is not installed: run tools/setup.sh";
  TempFolder folder;
  folder.Write("games.pgn", GamesAsPgn());
  const CommandResult made = RunCommand("cd " + Quoted(folder.Path()) + " && " + Quoted(polyglot) +
                                        " make-book -pgn games.pgn -bin made.bin -min-game 1 2>&1");
  ASSERT_EQ(made.nStatus, 0) << made.szOutput;

  struct Expected {
    Position position;
    std::map<std::string, int> moves;
  };
  std::map<uint64_t, Expected> expected;
  for (const BookGame& game : kBookGames) {
    const std::vector<Position> positions = PositionsOf(game.szMoves);
    const std::vector<std::string> moves = Words(game.szMoves);
    for (size_t i = 0; i < moves.size(); ++i) {
      Expected& e = expected[PolyglotKey(positions[i].board, positions[i].side)];
      e.position = positions[i];
      ++e.moves[moves[i]];
    }
    // Where a game ends the book has nothing.
    expected.emplace(PolyglotKey(positions.back().board, positions.back().side), Expected{positions.back(), {}});
  }

  PolyglotBook book;
  OpenOrFail(folder.Path() + "/made.bin", book);
  EXPECT_EQ(book.uEntries, 0u + [&] {
    size_t n = 0;
    for (const auto& [key, e] : expected) n += e.moves.size();
    return n;
  }());
  int several = 0;
  for (const auto& [key, e] : expected) {
    std::string want;
    for (const auto& [move, games] : e.moves) want += move + ':' + std::to_string(games) + ' ';
    EXPECT_EQ(SortedWords(Listing(BookMoves(book, e.position), false)), SortedWords(want)) << FenOf(e.position);
    if (e.moves.size() > 1) ++several;
  }
  EXPECT_GE(several, 3) << "the games share starts, so some positions have several moves";
}

// ---- gnuchess-book ----------------------------------------------------------------

// Positions on dump-book's lines, by the moves that reach them: of the side
// whose lines were dumped, with castling on either side, en passant and
// promotion among the book moves.
struct DumpCase {
  const char* szColor;
  const char* szSanMoves;
};
constexpr DumpCase kDumpCases[] = {
    {"white", ""},
    {"white", "e4 c6 d4 d6 Nc3 g6 Nf3 Bg7 Be2 Nf6"},
    {"white", "e4 c6 d4 d6 Nc3 g6 Be3 Bg7 Qd2 b5 f3 Nf6"},
    {"white", "e4 c6 d4 d5 exd5 cxd5 c4 Nc6 Nc3 Nf6 Bg5 Qb6 cxd5 Nxd4 Be3 e5"},
    {"white", "d4 c6 c4 d5 Nf3 e6 e3 Nd7 Nc3 Ngf6 Bd3 dxc4 Bxc4 b5 Be2 Bb7 e4 b4 e5 bxc3 exf6 cxb2 fxg7 bxa1=Q"},
    {"black", "e4"},
    {"black", "d4"},
    {"black", "Nc3 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 e4 d6 Be3 e5 Nb3 Be7 Be2"},
    {"black", "Nc3 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 e4 d6 Bg5 e6 Qd2 a6 O-O-O h6 Bf4 Bd7 Nxc6 Bxc6 Qe1 Qa5 f3"},
    {"black", "Nc3 d5 d4 e6 e4 Nf6 e5 Ng8 Nb1 c5 Nf3 Nc6 c3 Bd7 a3 c4 b4"},
    {"black", "Nf3 Nf6 c4 e6 Nc3 d5 d4 c6 e3 Nbd7 Be2 dxc4 Bxc4 b5 Be2 Bb7 e4 b4 e5 bxc3 exf6 cxb2 fxg7"},
};

TEST(PolyglotGnuchessBook, MovesEqualDumpBookAndPychess) {
  const std::string polyglot = PolyglotProgram();
  ASSERT_FALSE(polyglot.empty()) << "polyglot is not installed: run tools/setup.sh";
  ASSERT_EQ(access(kGnuchessBook, R_OK), 0) << "gnuchess-book is not installed: run tools/setup.sh";
  TempFolder folder;
  // Both colours' lines at once, one on each core.
  const std::string dumpBook = "cd " + Quoted(folder.Path()) + " && " + Quoted(polyglot) + " dump-book -bin " +
                               kGnuchessBook + " -color ";
  const CommandResult dump = RunCommand(dumpBook + "white -out white.txt >/dev/null & " + dumpBook +
                                        "black -out black.txt >/dev/null; black=$?; wait $! && exit $black");
  ASSERT_EQ(dump.nStatus, 0) << dump.szOutput;
  std::vector<std::string> fens;
  std::vector<std::string> dumped;
  for (const char* color : {"white", "black"}) {
    const std::string dumpFile = folder.Path() + "/" + color + ".txt";
    std::vector<std::string> questions;
    for (const DumpCase& c : kDumpCases) {
      if (std::string(c.szColor) == color) questions.push_back(c.szSanMoves);
    }
    bool missing = false;
    const std::vector<std::string> answers = AskReference(folder, "dump " + Quoted(dumpFile), questions, missing);
    if (missing) GTEST_SKIP() << "pychess is not installed (tools/setup.sh installs it)";
    for (const std::string& answer : answers) {
      const size_t bar = answer.find('|');
      ASSERT_NE(bar, std::string::npos) << answer;
      fens.push_back(answer.substr(0, bar));
      dumped.push_back(answer.substr(bar + 1));
    }
  }
  bool missing = false;
  const std::vector<std::string> pychess =
      AskReference(folder, std::string("moves ") + kGnuchessBook, fens, missing);
  ASSERT_FALSE(missing);

  PolyglotBook book;
  OpenOrFail(kGnuchessBook, book);
  EXPECT_EQ(book.uEntries, 180358u);
  for (size_t i = 0; i < fens.size() && i < pychess.size(); ++i) {
    const std::vector<PolyglotChoice> moves = BookMoves(book, PositionOfFen(fens[i]));
    EXPECT_FALSE(moves.empty()) << fens[i];
    EXPECT_EQ(Listing(moves, false), pychess[i]) << fens[i] << ": weights, in the file's order";
    EXPECT_EQ(SortedWords(Listing(moves, true)), SortedWords(dumped[i])) << fens[i] << ": shares in percent";
  }
}

}  // namespace polyglot_books_test
