// The book seen from outside: the real engine in a working folder with book
// files, driven over its standard input as an interface does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "book_fixture.h"

namespace {

using book_test::AsText;

// A folder with the quick settings, the key tables, a main book of `main`
// and, when given, a tour book of `tour`.
void WriteBookFolder(const TempFolder& folder, const std::string& main, const std::string& tour = "") {
  folder.Write("Tharlen.ini", QuickIni());
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf(main));
  if (!tour.empty()) folder.Write(TOUR_BOOK_FILE, book_test::TourBookOf(tour));
}

// A line of search output: depth, score, time and nodes, then the moves.
// Only the score may be negative.
bool IsSearchLine(const std::string& line) {
  std::istringstream words(line);
  for (int field = 0; field < 4; ++field) {
    std::string word;
    if (!(words >> word)) return false;
    const size_t first = field == 1 && word[0] == '-' ? 1 : 0;
    if (first == word.size()) return false;
    for (size_t i = first; i < word.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    }
  }
  return true;
}

bool HasSearchLine(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (IsSearchLine(line)) return true;
  }
  return false;
}

// The next move the engine sends ("move e2e4" on a line of its own), and
// where in the output it starts; empty when none comes.
std::string NextMove(EngineProcess& engine, size_t* at = nullptr, int timeoutMs = 120000) {
  if (!engine.WaitFor("\nmove ", timeoutMs)) return "";
  const size_t start = engine.Mark();
  if (at) *at = start;
  if (!engine.WaitFor("\n", timeoutMs)) return "";
  const std::string text = engine.Output().substr(start);
  return text.substr(0, text.find('\n'));
}

// The knights go out and back: the starting placement again after every
// four plies.
std::string KnightDance(int cycles) {
  std::string moves;
  for (int i = 0; i < cycles; ++i) moves += "g1f3\ng8f6\nf3g1\nf6g8\n";
  return moves;
}

// ---- Damaged book files -------------------------------------------------------------

struct DamagedCase {
  const char* name;
  const char* file;
  std::string contents;  // empty: a folder of that name
  const char* message;   // the start-up line naming it
};

const DamagedCase kDamaged[] = {
    {"ShortKeyTable", BOOK_KEY_FILE2, std::string(3003, 'k'),
     "Error (3003 bytes, a key table has 4480: the book finds nothing): random2.bin\n"},
    {"TourBookOfOddSize", TOUR_BOOK_FILE, book_test::TourBookOf("e4! e5!") + "x",
     "Error (an odd size: its last byte is no record): tourbook.bin\n"},
    {"TourBookWithoutItsClosingRecord", TOUR_BOOK_FILE, book_test::MainBookOf("e4! e5!"),
     "Error (no closing record: its last record is lost): tourbook.bin\n"},
    {"MainBookOfZeros", MAIN_BOOK_FILE, std::string(1 << 20, '\0'),
     "Error (a line deeper than 200 plies: the lines after it are not read): mainbook.bin\n"},
    {"MainBookOfOddSize", MAIN_BOOK_FILE, book_test::MainBookOf("d4! d5!") + "x",
     "Error (an odd size: its last byte is no record): mainbook.bin\n"},
    {"FolderForAMainBook", MAIN_BOOK_FILE, "", "Error (not a file: the book does without it): mainbook.bin\n"},
};

class DamagedBookFile : public testing::TestWithParam<DamagedCase> {};

// A book file that is there but damaged is named at start-up with what is
// wrong, once; the engine starts as before.
TEST_P(DamagedBookFile, IsNamedAtStartUp) {
  const DamagedCase& c = GetParam();
  TempFolder folder;
  WriteBookFolder(folder, "d4! d5!");
  const std::string path = folder.Path() + "/" + c.file;
  std::remove(path.c_str());
  if (c.contents.empty()) {
    ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
  } else {
    folder.Write(c.file, c.contents);
  }
  const Transcript t = RunEngine(folder.Path(), "xboard\nnew\neval\n");
  EXPECT_EQ(t.status, 0);
  const size_t at = t.output.find(c.message);
  EXPECT_NE(at, std::string::npos) << t.output;
  EXPECT_EQ(t.output.find("Error (", at + 1), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("static evaluation of "), std::string::npos) << t.output;
}

INSTANTIATE_TEST_SUITE_P(BookFiles, DamagedBookFile, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// The books the compiler writes are sound: nothing is said of them.
TEST(BookFiles, SoundFilesAreNotNamed) {
  TempFolder folder;
  WriteBookFolder(folder, "d4! d5!", "e4! e5!");
  const Transcript t = RunEngine(folder.Path(), "xboard\nquit\n");
  EXPECT_EQ(t.output.find("Error ("), std::string::npos) << t.output;
}

// ---- A book move instead of a search ---------------------------------------------------

struct FirstMoveCase {
  const char* main;
  const char* tour;
  const char* expected;
};
// Book text on one line, for the names of the cases.
std::string OneLine(const char* text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void PrintTo(const FirstMoveCase& c, std::ostream* os) {
  *os << "main " << OneLine(c.main) << (*c.tour ? ", tour " + OneLine(c.tour) : std::string()) << " plays "
      << c.expected;
}


class BookFirstMove : public testing::TestWithParam<FirstMoveCase> {};

TEST_P(BookFirstMove, PlayedWithoutSearching) {
  const FirstMoveCase& c = GetParam();
  TempFolder folder;
  WriteBookFolder(folder, c.main, c.tour);
  EngineProcess engine(folder.Path());
  engine.Send("new");
  const size_t goAt = engine.Output().size();
  engine.Send("go");
  size_t at = 0;
  EXPECT_EQ(NextMove(engine, &at), c.expected);
  EXPECT_FALSE(HasSearchLine(engine.Output().substr(goAt, at - goAt))) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(BookFixtures, BookFirstMove,
                         testing::Values(FirstMoveCase{"e4! e5!", "", "e2e4"},
                                         FirstMoveCase{"e4 e5!\nNh3! d5!", "", "g1h3"},  // e4 is not marked
                                         FirstMoveCase{"e4! e5!", "a3! e5!", "a2a3"},    // the tour book first
                                         FirstMoveCase{"b3! e5!", "d4 d5!", "b2b3"}));   // tour has no first move

// ---- When the book is not asked -------------------------------------------------------------

struct PlyCase {
  int nDanceCycles;
  const char* moves;     // after the dance, one a line
  const char* expected;  // the book move, or empty when the engine must search
};
void PrintTo(const PlyCase& c, std::ostream* os) {
  *os << 4 * c.nDanceCycles << " plies of knight moves then " << (*c.moves ? OneLine(c.moves) : "nothing");
}


class BookPlyLimit : public testing::TestWithParam<PlyCase> {};

// The book is asked while fewer than 60 plies have been played. The knight
// dance brings back the starting placement after any multiple of four.
TEST_P(BookPlyLimit, BookOnlyBeforePlySixty) {
  const PlyCase& c = GetParam();
  TempFolder folder;
  WriteBookFolder(folder, "e4! e5! Nf3! Nc6! Bb5!");
  EngineProcess engine(folder.Path());
  engine.Send("new");
  engine.Send("force");
  std::istringstream moves(KnightDance(c.nDanceCycles) + c.moves);
  std::string move;
  while (std::getline(moves, move)) {
    if (!move.empty()) engine.Send(move);
  }
  const size_t goAt = engine.Output().size();
  engine.Send("go");
  size_t at = 0;
  const std::string played = NextMove(engine, &at);
  ASSERT_FALSE(played.empty()) << engine.Output();
  const bool searched = HasSearchLine(engine.Output().substr(goAt, at - goAt));
  if (*c.expected) {
    EXPECT_EQ(played, c.expected);
    EXPECT_FALSE(searched);
  } else {
    EXPECT_TRUE(searched) << "played " << played << " from the book";
  }
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(BookPlies, BookPlyLimit,
                         testing::Values(PlyCase{14, "", "e2e4"},                             // ply 56
                                         PlyCase{14, "e2e4\ne7e5\ng1f3", "b8c6"},             // ply 59
                                         PlyCase{15, "", ""},                                 // ply 60
                                         PlyCase{14, "e2e4\ne7e5\ng1f3\nb8c6", ""},           // ply 60
                                         PlyCase{15, "e2e4\ne7e5\ng1f3", ""}));               // ply 63

// The GUI turns the book off, or keeps the book's move out: the engine
// searches. A move kept out that is not the book's leaves the book alone.
struct BookChoiceCase {
  const char* name;
  const char* lines;  // sent before go
  bool book;          // the book's a2a3 comes without a search
};

const BookChoiceCase kBookChoices[] = {
    {"BookOff", "option OwnBook=0\n", false},
    {"BookOffAndOnAgain", "option OwnBook=0\noption OwnBook=1\n", true},
    {"BookMoveExcluded", "exclude a2a3\n", false},
    {"OtherMoveExcluded", "exclude e2e4\n", true},
};

class BookChoice : public testing::TestWithParam<BookChoiceCase> {};

TEST_P(BookChoice, BookMoveOrSearch) {
  const BookChoiceCase& c = GetParam();
  TempFolder folder;
  WriteBookFolder(folder, "a3! e5!");
  EngineProcess engine(folder.Path());
  engine.Send("xboard");
  engine.Send("new");
  engine.Send("force");
  std::istringstream lines(c.lines);
  for (std::string line; std::getline(lines, line);) engine.Send(line);
  const size_t goAt = engine.Output().size();
  engine.Send("go");
  size_t at = 0;
  const std::string move = NextMove(engine, &at);
  ASSERT_FALSE(move.empty()) << engine.Output();
  const bool searched = HasSearchLine(engine.Output().substr(goAt, at - goAt));
  EXPECT_EQ(searched, !c.book) << engine.Output();
  if (c.book) {
    EXPECT_EQ(move, "a2a3");
  } else {
    EXPECT_NE(move, "a2a3");
  }
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(BookFixtures, BookChoice, testing::ValuesIn(kBookChoices),
                         [](const testing::TestParamInfo<BookChoiceCase>& info) { return info.param.name; });

TEST(BookAnalysis, AnalysisNeverPlaysABookMove) {
  TempFolder folder;
  WriteBookFolder(folder, "e4! e5!");
  EngineProcess engine(folder.Path());
  engine.Send("new");
  engine.Send("analyze");
  // A few iterations of the analysis of the book position.
  ASSERT_TRUE(engine.WaitFor("\n 3 ", 120000)) << engine.Output();
  engine.Send("exit");
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
  EXPECT_EQ(engine.Output().find("move "), std::string::npos) << engine.Output();
}

// With pondering on, after its own move the engine makes the reply it
// expects and ponders; the book is not asked for that position, although
// it holds a move there. When the expected reply comes, the ponder hit asks
// the book, which answers.
//
// The book knows a move after every first move and reply, but none at the
// start, so the engine searches its first move whatever it plays.
TEST(BookPonder, NotAskedBeforeAPonderSearchButAtThePonderHit) {
  std::string lines;
  Board board;
  SetInitialPosition(board);
  Move firsts[MAX_MOVES];
  u16 nFirsts = 0;
  GenerateMoves(board, firsts, nFirsts, WHITE, 0);
  std::map<std::string, std::string> bookReply;  // "e2e4 e7e5" -> the book move
  for (int i = 0; i < nFirsts; ++i) {
    Board after = board;
    Move first = firsts[i];
    MakeMove(first, after);
    Move replies[MAX_MOVES];
    u16 nReplies = 0;
    GenerateMoves(after, replies, nReplies, BLACK, 0);
    char w[8], b[8];
    MoveToText(w, first, 0);
    const std::string third = std::strchr(w, 'h') ? "a2a3" : "h2h3";
    for (int j = 0; j < nReplies; ++j) {
      MoveToText(b, replies[j], 0);
      lines += std::string(w) + " " + b + " " + third + "!\n";
      bookReply[std::string(w) + " " + b] = third;
    }
  }
  TempFolder folder;
  WriteBookFolder(folder, lines);
  EngineProcess engine(folder.Path());
  engine.Send("new");
  engine.Send("hard");
  engine.Send("go");
  size_t movedAt = 0;
  const std::string first = NextMove(engine, &movedAt);
  ASSERT_FALSE(first.empty()) << engine.Output();
  // The ponder search shows the expected reply in brackets on its lines.
  ASSERT_TRUE(engine.WaitFor("(", 120000)) << engine.Output();
  const size_t open = engine.Mark();
  ASSERT_TRUE(engine.WaitFor(")", 120000)) << engine.Output();
  const std::string expected = engine.Output().substr(open, engine.Mark() - 1 - open);
  EXPECT_EQ(engine.Output().find("\nmove ", movedAt), std::string::npos)
      << "a move was sent before the ponder search:\n" << engine.Output();
  ASSERT_EQ(bookReply.count(first + " " + expected), 1u) << first << " " << expected;
  engine.Send(expected);
  EXPECT_EQ(NextMove(engine), bookReply[first + " " + expected]) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// ---- The draw -------------------------------------------------------------------------

// A GUI starts a new engine for every game. Each process draws its book moves
// from a stream of its own: engines started one after the other do not all
// open alike. With thirteen first moves the likeliest is drawn 25 times in
// 64, so sixteen engines all choosing it is a chance of about one in a
// million.
TEST(BookDraw, EnginesStartedOneAfterTheOtherOpenDifferently) {
  TempFolder folder;
  WriteBookFolder(folder, "a3! e5!\nb3! e5!\nc3! e5!\nd3! e5!\ne3! e5!\nf3! e5!\ng3! e5!\nh3! e5!\n"
                          "a4! e5!\nb4! e5!\nc4! e5!\nd4! e5!\ne4! e5!");
  std::set<std::string> openings;
  for (int game = 0; game < 16; ++game) {
    EngineProcess engine(folder.Path());
    engine.Send("new\ngo");
    const std::string move = NextMove(engine);
    ASSERT_FALSE(move.empty()) << engine.Output();
    openings.insert(move);
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
  }
  EXPECT_GT(openings.size(), 1u);
}

// ---- The shipped book --------------------------------------------------------------------------

TEST(BookShipped, EngineOpensWithAMarkedFirstMoveOfTheRepertoire) {
  const std::string workdir = std::string(THARLEN_BINARY_DIR) + "/workdir/";
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  for (const char* name : {BOOK_KEY_FILE1, BOOK_KEY_FILE2, MAIN_BOOK_FILE, TOUR_BOOK_FILE}) {
    std::ifstream in(workdir + name, std::ios::binary);
    ASSERT_TRUE(in) << workdir + name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    folder.Write(name, bytes.str());
  }
  // The first moves the shipped tour book may play; it is asked first.
  std::ifstream text(std::string(THARLEN_SOURCE_DIR) + "/book/repertoire.txt");
  std::stringstream repertoire;
  repertoire << text.rdbuf();
  std::set<std::string> firstMoves;
  for (const BookTextLine& line : book_test::Lines(repertoire.str())) {
    const BookLineMove& m = line.aMoves[0];
    if (!line.bTour || !m.bMarked) continue;
    firstMoves.insert(std::string{static_cast<char>('a' + m.bFrom % 8), static_cast<char>('1' + m.bFrom / 8),
                                  static_cast<char>('a' + m.bTo % 8), static_cast<char>('1' + m.bTo / 8)});
  }
  ASSERT_FALSE(firstMoves.empty());

  EngineProcess engine(folder.Path());
  engine.Send("new");
  const size_t goAt = engine.Output().size();
  engine.Send("go");
  size_t at = 0;
  const std::string played = NextMove(engine, &at);
  EXPECT_EQ(firstMoves.count(played), 1u) << played;
  EXPECT_FALSE(HasSearchLine(engine.Output().substr(goAt, at - goAt))) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

}  // namespace
