// Book lookups against small books: which moves a position finds, which book
// decides, the draw among the candidates, and books that are broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "book_fixture.h"

namespace {

using book_test::BookInFolder;
using book_test::FenAfter;
using book_test::kStartFen;
using book_test::Record;
using Moves = std::vector<std::string>;

// A folder with key tables and a main book of the given lines.
struct MainBookFolder {
  explicit MainBookFolder(const std::string& text) {
    book_test::WriteKeyFiles(folder);
    folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf(text));
  }
  TempFolder folder;
};

// ---- Which moves a position finds ------------------------------------------------

struct FindCase {
  const char* name;
  const char* book;   // lines as the compiler reads them
  const char* moves;  // played from the start before the lookup
  Moves expected;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }


class BookFinds : public testing::TestWithParam<FindCase> {};

TEST_P(BookFinds, CandidatesInOrderFound) {
  const FindCase& c = GetParam();
  MainBookFolder fixture(c.book);
  BookInFolder book(fixture.folder);
  EXPECT_EQ(book.Candidates(FenAfter(c.moves)), c.expected) << c.name;
}

const FindCase kFindCases[] = {
    {"start position: the marked first moves of the lines",
     "e4! e5!\nd4! d5!\nc4 e5!\nNf3! d5!", "", {"e2e4", "d2d4", "g1f3"}},
    {"reply to 1.e4", "e4! e5!\ne4! c5!\nd4! d5!", "e2e4", {"e7e5", "c7c5"}},
    {"transposition by another move order", "e4! e5! Nf3! Nc6! Bc4! Bc5!", "g1f3 b8c6 e2e4 e7e5", {"f1c4"}},
    {"transposition across lines of different openings", "d4! Nf6! c4! e6! Nc3! Bb4!\nc4! e6! Nf3! Nf6! g3! d5!",
     "c2c4 e7e6 b1c3 g8f6 d2d4", {"f8b4"}},
    {"castling rights play no part", "e4! e5! Nf3! Nc6! Bc4! Bc5! c3! Nf6!",
     "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1f1 g8f6 f1e1 f6g8 c2c3", {"g8f6"}},
    {"an unmarked move gives nothing", "e4! e5 Nf3! Nc6!", "e2e4", {}},
    {"an unmarked move stops the replay of its line", "Nf3 Nf6 Ng1 Ng8 e4!", "", {}},
    {"other lines still count after a line stopped", "Nf3 Nf6 Ng1 Ng8 e4!\nc4! c5!", "", {"c2c4"}},
    {"a move in several lines is listed once, where it was first found",
     "d4! Nf6! c4! e6!\nd4! Nf6! c4! g6!\nc4! Nf6! d4! e6!\nc4! Nf6! d4! c5!", "d2d4 g8f6 c2c4",
     {"e7e6", "g7g6", "c7c5"}},
    {"a position no line reaches", "e4! e5!\nd4! d5!", "c2c4", {}},
    {"white castles king-side", "e4! e5! Nf3! Nc6! Bc4! Bc5! O-O! Nf6! d3! d6!",
     "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6", {"d2d3"}},
    {"black castles king-side", "e4! e5! Nf3! Nf6! Bc4! Bc5! d3! O-O! O-O! d6!",
     "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 d2d3 e8g8 e1g1", {"d7d6"}},
    {"both castle queen-side", "d4! d5! Nc3! Nc6! Bf4! Bf5! Qd2! Qd7! O-O-O! O-O-O! e3!",
     "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8", {"e2e3"}},
    {"white takes en passant", "e4! Nf6! e5! d5! exd6! cxd6! d4!", "e2e4 g8f6 e4e5 d7d5 e5d6 c7d6", {"d2d4"}},
    {"black takes en passant", "Nf3! d5! g3! d4! c4! dxc3! Nxc3!", "g1f3 d7d5 g2g3 d5d4 c2c4 d4c3", {"b1c3"}},
};

INSTANTIATE_TEST_SUITE_P(BookLines, BookFinds, testing::ValuesIn(kFindCases));

// A line that reaches the position looked up first with the wrong side to
// move stops there, even where it would reach it again later with the
// right one. Built from records no legal game plays: the white knight goes
// back home in three moves.
TEST(BookReplay, StopsAtTheFirstMatchWhateverTheSide) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, book_test::AsText(book_test::Records(
                                   {book_test::RawLine("g1f3! g8f6! f3h4! f6g8! h4g1! d7d5!")})));
  BookInFolder book(folder);
  EXPECT_EQ(book.Candidates(kStartFen), Moves{"g1f3"});
  EXPECT_EQ(book.Candidates("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), Moves{});
}

// The answer is the chosen candidate as two upper-case square texts.
TEST(BookAnswer, TwoUpperCaseSquares) {
  MainBookFolder fixture("e4! e5!");
  BookInFolder book(fixture.folder);
  book.Answer(kStartFen);
  EXPECT_STREQ(szBookFrom, "E2");
  EXPECT_STREQ(szBookTo, "E4");
  book.Answer(FenAfter("d2d4"));
  EXPECT_STREQ(szBookFrom, "");
  EXPECT_STREQ(szBookTo, "");
}

// The same placement with the other side to move is not found, at any ply.
TEST(BookSide, OtherSideToMoveFindsNothing) {
  MainBookFolder fixture("e4! e5! Nf3! Nc6! Bb5!");
  BookInFolder book(fixture.folder);
  for (const char* moves : {"", "e2e4", "e2e4 e7e5", "e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3 b8c6"}) {
    std::string fen = FenAfter(moves);
    EXPECT_EQ(book.Candidates(fen).size(), 1u) << fen;
    const size_t side = fen.find(' ') + 1;
    fen[side] = fen[side] == 'w' ? 'b' : 'w';
    EXPECT_EQ(book.Candidates(fen), Moves{}) << fen;
  }
}

// A move found again in a later line keeps the weight of the place where it
// was found first: with e6, g6, c5 listed, R = 13 draws the third, c5.
TEST(BookDuplicates, RepeatedMoveKeepsItsFirstWeight) {
  MainBookFolder fixture("d4! Nf6! c4! e6!\nd4! Nf6! c4! g6!\nc4! Nf6! d4! e6!\nc4! Nf6! d4! c5!");
  BookInFolder book(fixture.folder);
  EXPECT_EQ(book.Answer(FenAfter("d2d4 g8f6 c2c4"), 13), "C7C5");
  EXPECT_EQ(book.Answer(FenAfter("d2d4 g8f6 c2c4"), 12), "G7G6");
}

// ---- Tour book and main book --------------------------------------------------------

struct SourceCase {
  const char* moves;
  Moves expected;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << "after " << (*c.moves ? c.moves : "nothing"); }


class BookTourThenMain : public testing::TestWithParam<SourceCase> {};

TEST_P(BookTourThenMain, TourBookDecidesWhenItHasACandidate) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(TOUR_BOOK_FILE, book_test::TourBookOf("e4! e5! Nf3!\nNf3 d5!"));
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("e4! c5!\nd4! d5!\nc4! e5!\ne4! e5! Bc4!\nNf3! Nf6!"));
  BookInFolder book(folder);
  EXPECT_EQ(book.Candidates(FenAfter(GetParam().moves)), GetParam().expected) << GetParam().moves;
}

INSTANTIATE_TEST_SUITE_P(BookPositions, BookTourThenMain,
                         testing::Values(SourceCase{"", {"e2e4"}},                // main's d4, c4, Nf3 unseen
                                         SourceCase{"e2e4", {"e7e5"}},            // main's c5 unseen
                                         SourceCase{"e2e4 e7e5", {"g1f3"}},       // main's Bc4 unseen
                                         SourceCase{"d2d4", {"d7d5"}},            // tour has none
                                         SourceCase{"g1f3", {"d7d5"}},            // tour's line, unmarked first
                                         SourceCase{"c2c4 e7e5", {}}));           // neither

// ---- Missing files --------------------------------------------------------------------

struct MissingCase {
  const char* name;
  const char* missing;
  const char* expected;  // the answer at the start
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }


class BookMissingFile : public testing::TestWithParam<MissingCase> {};

TEST_P(BookMissingFile, DecidesWhatTheBookCanAnswer) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(TOUR_BOOK_FILE, book_test::TourBookOf("e4! e5!"));
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("d4! d5!"));
  ASSERT_EQ(unlink((folder.Path() + "/" + GetParam().missing).c_str()), 0);
  BookInFolder book(folder);
  EXPECT_EQ(book.Answer(kStartFen), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(BookAbsent, BookMissingFile,
                         testing::Values(MissingCase{"first key table", BOOK_KEY_FILE1, ""},
                                         MissingCase{"second key table", BOOK_KEY_FILE2, ""},
                                         MissingCase{"main book: the tour book is not used either", MAIN_BOOK_FILE, ""},
                                         MissingCase{"tour book: the main book answers", TOUR_BOOK_FILE, "D2D4"}));

// A key file that ends early: the values it holds are read, the value it
// ends inside and all after it stay 0. The tables no longer give the
// starting array the starting pair, so nothing is found, but nothing breaks.
TEST(BookKeyFiles, ShortKeyFileLeavesTheRestZero) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  BookKeyTable table1, table2;
  MakeBookKeys(table1, table2);
  const std::string full = book_test::AsText(KeyFileBytes(table2));
  const int kWhole = 3 * BOOK_BOARD_SIZE + 7;  // values read in full
  folder.Write(BOOK_KEY_FILE2, full.substr(0, 4 * kWhole + 3));
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("e4! e5!"));
  BookInFolder book(folder);
  ASSERT_EQ(bBookKeysLoaded, 1);
  for (int i = 0; i < BOOK_KEY_VALUES; ++i) {
    const int code = i / BOOK_BOARD_SIZE, index = i % BOOK_BOARD_SIZE;
    EXPECT_EQ(BookRandom1[code][index], table1[code][index]) << i;
    EXPECT_EQ(BookRandom2[code][index], i < kWhole ? table2[code][index] : 0u) << i;
  }
  EXPECT_EQ(book.Answer(kStartFen), "");
}

// The main book is read at every lookup, so a new one counts at once; the
// key tables and the tour book are read once.
TEST(BookFiles, MainBookReadAtEveryLookupTourBookAtLoad) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("d4! d5!"));
  BookInFolder book(folder);
  EXPECT_EQ(book.Answer(kStartFen), "D2D4");
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("c4! e5!"));
  folder.Write(TOUR_BOOK_FILE, book_test::TourBookOf("e4! e5!"));
  EXPECT_EQ(book.Answer(kStartFen), "C2C4");
}

// ---- The draw ----------------------------------------------------------------------------

struct DrawCase {
  int nCandidates;
  long random;
  int chosen;
};
void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.nCandidates << " candidates R " << c.random << " draws the " << c.chosen << "th";
}


class BookWeightedDraw : public testing::TestWithParam<DrawCase> {};

// Weights by position 8, 4, 2, then 1 up to position 12, then 0; r = R mod
// 64 is used up going round the list.
TEST_P(BookWeightedDraw, ChoosesByWeight) {
  static const char* const kFirstMoves[] = {"e4", "d4", "c4", "Nf3", "g3", "b3", "f4", "Nc3", "b4", "e3",
                                            "d3", "c3", "a3", "h3", "g4", "a4"};
  const DrawCase& c = GetParam();
  std::string text;
  for (int i = 0; i < c.nCandidates; ++i) text += std::string(kFirstMoves[i]) + "!\n";
  MainBookFolder fixture(text);
  BookInFolder book(fixture.folder);
  const Moves candidates = book.Candidates(kStartFen);
  ASSERT_EQ(static_cast<int>(candidates.size()), c.nCandidates);
  std::string expected = candidates[c.chosen];
  for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(book.Answer(kStartFen, c.random), expected) << c.nCandidates << " candidates, R = " << c.random;
}

INSTANTIATE_TEST_SUITE_P(BookCases, BookWeightedDraw,
                         testing::Values(DrawCase{1, 0, 0}, DrawCase{1, 63, 0},
                                         DrawCase{2, 0, 0}, DrawCase{2, 8, 0}, DrawCase{2, 9, 1},
                                         DrawCase{2, 12, 1}, DrawCase{2, 13, 0}, DrawCase{2, 20, 0},
                                         DrawCase{2, 21, 1}, DrawCase{2, 64 + 9, 1}, DrawCase{2, 6400, 0},
                                         DrawCase{3, 13, 2}, DrawCase{3, 14, 2}, DrawCase{3, 15, 0},
                                         DrawCase{16, 14, 2}, DrawCase{16, 15, 3}, DrawCase{16, 23, 11},
                                         DrawCase{16, 24, 12}, DrawCase{16, 25, 0}, DrawCase{16, 63, 3}));

// ---- Broken books and texts ------------------------------------------------------------

// A lookup on text that is not a position answers nothing.
TEST(BookKey, TextThatIsNotAPositionAnswersNothing) {
  MainBookFolder fixture("e4! e5!");
  BookInFolder book(fixture.folder);
  ASSERT_EQ(book.Answer(kStartFen), "E2E4");
  const std::string unterminated(BOOK_KEY_SIZE + 20, '/');
  const std::string longRun(BOOK_KEY_SIZE + 20, 'p');
  for (const std::string& text :
       {std::string(""), std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"),
        std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1"),
        std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR  w KQkq - 0 1"),
        std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRw KQkq - 0 1"),
        std::string("rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
        std::string("rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), unterminated, longRun}) {
    // The buffer is filled to its end when the text is longer, with no
    // terminating zero.
    std::memset(szBookKey, 0, sizeof szBookKey);
    std::memcpy(szBookKey, text.data(), std::min(text.size(), sizeof szBookKey));
    SetBookRandom(0);
    ProbeBook();
    EXPECT_STREQ(szBookFrom, "") << text;
    EXPECT_STREQ(szBookTo, "") << text;
  }
}

struct BrokenCase {
  const char* name;
  std::string tour;  // empty: no tour book file
  std::string main;
  Moves expected;  // candidates at the start
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }


// Records for files the compiler never writes.
const std::string kE4 = Record("e2", "e4", true, true, false);       // a line of its own, more follow
const std::string kD4Last = Record("d2", "d4", true, true, true);    // a line of its own, the last
const std::string kC4Last = Record("c2", "c4", true, true, true);
const std::string kEnd = "\xff\xff";

// A line of `plies` moves, the knights going out and back, that is the only
// line below its first move.
std::string DeepLine(int plies) {
  static const char* const kDance[4][2] = {{"b1", "c3"}, {"b8", "c6"}, {"c3", "b1"}, {"c6", "b8"}};
  std::string records;
  for (int h = 0; h < plies; ++h) {
    const bool last = h == plies - 1;
    records += Record(kDance[h % 4][0], kDance[h % 4][1], true, last, h > 0);
  }
  return records;
}

// A tour book file of exactly `size` bytes: e4, filler lines that reach
// nothing, d4 in the last record that fits before the closing record, g1f3
// in the record that the closing record replaces, and c4 beyond.
std::string OversizedTourBook(size_t size) {
  const std::string filler = Record("h7", "h6", false, true, false);
  std::string file = kE4;
  while (file.size() < TOUR_BOOK_SIZE - 4) file += filler;
  file += Record("d2", "d4", true, true, false);
  file += Record("g1", "f3", true, true, false);
  if (size <= file.size()) return file;
  while (file.size() < size - 2) file += filler;
  return file + kC4Last;
}

std::string ManyCandidates(int count) {
  std::string records;
  for (int i = 0; i < count; ++i) {
    const char from[3] = {static_cast<char>('a' + i % 8), static_cast<char>('1' + i / 8 % 8), 0};
    const char to[3] = {static_cast<char>('a' + i / 64 % 8), static_cast<char>('3' + i % 5), 0};
    records += Record(from, to, true, true, i == count - 1);
  }
  return records;
}

// Moves no game has, replayed all the same: kings stepping two files near
// the edge of the board (castling whose rook would stand off the board),
// pawns stepping sideways onto the first or last rank (taken as en passant,
// with the taken pawn's cell on the border), a piece from an empty square
// and pieces moving onto their own square.
std::string NonsenseLines() {
  std::string records;
  const char* const kLines[][8] = {
      {"e8f8", "f8h8", "h8f8", "f8h8", nullptr},  // black king: f8-h8 is +20
      {"e1c1", "c1a1", "a1c1", "c1a1", nullptr},  // white king: c1-a1 is -20
      {"b1a3", "a2b1", "g8h6", "h7g8", "e4e5", "a8a8", "h1h1", nullptr},
  };
  for (const auto& line : kLines) {
    int n = 0;
    while (line[n]) ++n;
    for (int h = 0; h < n; ++h) {
      const std::string move = line[h];
      records += Record(move.substr(0, 2).c_str(), move.substr(2, 2).c_str(), true, h == n - 1, h > 0);
    }
  }
  return records;
}

class BookBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(BookBroken, StaysInBoundsAndKeepsWhatItFound) {
  const BrokenCase& c = GetParam();
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  if (!c.tour.empty()) folder.Write(TOUR_BOOK_FILE, c.tour);
  folder.Write(MAIN_BOOK_FILE, c.main);
  BookInFolder book(folder);
  EXPECT_EQ(book.Candidates(kStartFen), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    BookDamaged, BookBroken,
    testing::Values(
        BrokenCase{"tour book longer than the buffer is cut there", OversizedTourBook(TOUR_BOOK_SIZE + 2000), "",
                   {"e2e4", "d2d4"}},
        BrokenCase{"tour book of exactly the buffer's size", OversizedTourBook(TOUR_BOOK_SIZE), "", {"e2e4", "d2d4"}},
        BrokenCase{"tour book of odd length: the stray byte is dropped", kE4 + kD4Last + kEnd + "\x0c", "",
                   {"e2e4", "d2d4"}},
        BrokenCase{"tour book without its closing record loses its last record", kE4 + kD4Last + kC4Last, "",
                   {"e2e4", "d2d4"}},
        BrokenCase{"tour book of one byte is empty", "\x0c", kD4Last, {"d2d4"}},
        BrokenCase{"empty tour book", kEnd, kD4Last, {"d2d4"}},
        BrokenCase{"main book of odd length: the stray byte is dropped", "", kE4 + kD4Last + "\x0c", {"e2e4", "d2d4"}},
        BrokenCase{"empty main book", "", "", {}},
        BrokenCase{"line of 200 plies", "", kE4 + DeepLine(200) + kD4Last, {"e2e4", "b1c3", "d2d4"}},
        BrokenCase{"line deeper than 200 plies ends the walk", "", kE4 + DeepLine(201) + kD4Last, {"e2e4"}},
        BrokenCase{"very deep line", "", kE4 + DeepLine(5000) + kD4Last, {"e2e4"}},
        BrokenCase{"too deep a tour book line: the main book decides", DeepLine(300) + kE4 + kEnd, kD4Last,
                   {"d2d4"}},
        BrokenCase{"tour book of odd length without its closing record", kE4 + kD4Last + "\x0c", "", {"e2e4"}}));

// More than 100 candidates: the first 100 are kept, in the order found, and
// the draw goes on among them.
TEST(BookBrokenDraw, HundredCandidatesStillDraw) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, ManyCandidates(130));
  BookInFolder book(folder);
  const Moves candidates = book.Candidates(kStartFen);
  ASSERT_EQ(static_cast<int>(candidates.size()), BOOK_MAX_CANDIDATES);
  EXPECT_EQ(candidates.front(), "a1a3");
  EXPECT_EQ(candidates.back(), "d5b7");
  for (long r = 0; r < 64; ++r) EXPECT_EQ(book.Answer(kStartFen, r).size(), 4u) << r;
}

// Nonsense records replayed to the end leave the board sound for the lines
// after them: a position reached by a sound line later in the book is found.
TEST(BookBrokenReplay, LinesAfterNonsenseStillMatch) {
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, NonsenseLines() + book_test::MainBookOf("e4! e5! Nf3! Nc6!\nd4! d5!"));
  BookInFolder book(folder);
  EXPECT_EQ(book.Candidates(FenAfter("e2e4 e7e5")), Moves{"g1f3"});
  EXPECT_EQ(book.Candidates(FenAfter("d2d4")), Moves{"d7d5"});
}

}  // namespace
