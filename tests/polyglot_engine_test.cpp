// A Polyglot book chosen from the GUI (Book File, Best Book Move) or the
// settings file, in both protocols: it plays in place of the engine's own
// book, bk lists its moves as the reader finds them, a file that is no
// Polyglot book leaves the engine's own book playing, and a Chess960 game
// never uses it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "engine_process.h"
#include "output_text.h"
#include "polyglot_fixture.h"
#include "xboard_engine.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace polyglot_engine {
namespace {

constexpr const char* kBook = "/usr/share/games/gnuchess/book.bin";

std::string BookMoveOf(const std::string& out) {
  const size_t at = out.rfind("info string book move ");
  return at == std::string::npos ? "" : SplitWords(out.substr(at)).at(4);
}

struct Uci {
  explicit Uci(const std::string& ini = "") {
    folder.Write("Tharlen.ini", QuickIni(ini));
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("uci");
    EXPECT_TRUE(process->WaitFor("uciok\n"));
  }
  ~Uci() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  std::string Go(const std::string& position) {
    const size_t from = process->Output().size();
    process->Send(position + "\ngo wtime 10000 btime 10000");
    EXPECT_TRUE(process->WaitFor("bestmove ", 30000));
    EXPECT_TRUE(process->WaitFor("\n"));
    return process->Output().substr(from);
  }
  std::string Said(const std::string& lines) {
    const size_t from = process->Output().size();
    process->Send(lines + "\nisready");
    EXPECT_TRUE(process->WaitFor("readyok\n"));
    return process->Output().substr(from);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

// The book's moves with weight in a position, as the reader gives them.
std::set<std::string> BookMoves(const std::string& moves) {
  polyglot_test::Position p = polyglot_test::PositionAfter(moves);
  PolyglotBook book;
  polyglot_test::OpenOrFail(kBook, book);
  std::set<std::string> names;
  for (const PolyglotChoice& choice : polyglot_test::BookMoves(book, p)) {
    if (choice.uWeight > 0) names.insert(polyglot_test::MoveName(choice.mv));
  }
  return names;
}

TEST(PolyglotEngine, UciPlaysTheBooksMovesAndTheHeaviestOnRequest) {
  Uci engine;
  engine.Said(std::string("setoption name Book File value ") + kBook);
  for (const char* moves : {"", "e2e4", "e2e4 c7c5", "d2d4 g8f6 c2c4"}) {
    const std::set<std::string> book = BookMoves(moves);
    ASSERT_FALSE(book.empty()) << moves;
    const std::string position = std::string("position startpos") + (*moves ? " moves " : "") + moves;
    for (int i = 0; i < 4; ++i) {
      const std::string played = BookMoveOf(engine.Go(position));
      EXPECT_EQ(book.count(played), 1u) << moves << ": " << played;
    }
  }
  // Always the heaviest: in the initial position e2e4.
  engine.Said("setoption name Best Book Move value true");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(BookMoveOf(engine.Go("position startpos")), "e2e4");
}

// bk lists the moves and the shares the reader finds, in xboard's form.
TEST(PolyglotEngine, XboardListsTheBooksMoves) {
  XboardEngine engine(std::string("bookfile=") + kBook + "\n");
  engine.Send("protover 2\nnew\nforce\ne2e4\nc7c5");
  engine.Sync();
  const size_t at = engine.Size();
  engine.Send("bk");
  engine.Sync();
  std::string said = engine.Since(at);
  said = said.substr(0, said.find("static evaluation"));
  polyglot_test::Position p = polyglot_test::PositionAfter("e2e4 c7c5");
  PolyglotBook book;
  polyglot_test::OpenOrFail(kBook, book);
  std::string expected;
  for (const PolyglotChoice& choice : polyglot_test::BookMoves(book, p)) {
    if (choice.uWeight == 0) continue;
    char text[16];
    expected += std::string(" ") + MoveToText(text, choice.mv, 0) + " " + std::to_string(choice.nPercent) + "%\n";
  }
  EXPECT_EQ(said, expected + "\n");
}

// Whatever is wrong with the file, the engine says why, in the protocol's
// form, and its own book plays on.
TEST(PolyglotEngine, AFileThatIsNoBookLeavesTheOwnBook) {
  TempFolder files;
  files.Write("empty.bin", "");
  files.Write("truncated.bin", std::string(17, 'x'));
  std::string pgn = "[Event \"Casual game\"]\n[Site \"?\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n";
  pgn.resize(64, ' ');  // a size the format allows
  files.Write("text.bin", pgn);
  std::string unsorted;
  for (uint64_t key : {5u, 3u}) {
    u8 bytes[16];
    EncodePolyglotEntry(PolyglotEntry{key, 0, 1, 0}, bytes);
    unsorted.append(reinterpret_cast<char*>(bytes), 16);
  }
  files.Write("unsorted.bin", unsorted);
  mkdir((files.Path() + "/folder.bin").c_str(), 0700);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing.bin", "no such file"},
      {"empty.bin", "empty file"},
      {"truncated.bin", "size is not a multiple of 16 bytes"},
      {"text.bin", "keys out of order"},
      {"unsorted.bin", "keys out of order"},
      {"folder.bin", "is a directory"},
  };
  XboardEngine engine;
  book_test::WriteKeyFiles(engine.folder);
  engine.folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("a3! e5!"));
  engine.Quit();
  engine.process = std::make_unique<EngineProcess>(engine.folder.Path());
  engine.quit = false;
  engine.Send("xboard\nprotover 2\nnew\nforce");
  Uci uci;
  for (const auto& c : cases) {
    const std::string path = files.Path() + "/" + c.name;
    const size_t at = engine.Size();
    engine.Send("option Book File=" + path + "\nbk");
    engine.Sync();
    const std::string said = engine.Since(at);
    EXPECT_NE(said.find("Error (" + std::string(c.reason)), std::string::npos) << said;
    EXPECT_NE(said.find("the engine's own book plays): option Book File=" + path + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find(" a2a3 100%\n\n"), std::string::npos) << said;
    const std::string uciSaid = uci.Said("setoption name Book File value " + path);
    EXPECT_NE(uciSaid.find("info string " + path + ": " + c.reason), std::string::npos) << uciSaid;
  }
}

// A Chess960 game never plays from a book, a Polyglot one neither.
TEST(PolyglotEngine, NotInChess960) {
  Uci engine;
  engine.Said(std::string("setoption name Book File value ") + kBook + "\nsetoption name UCI_Chess960 value true");
  EXPECT_EQ(BookMoveOf(engine.Go("position startpos")), "");
}

}  // namespace
}  // namespace polyglot_engine
