// The book compiler: key tables that fit the starting pair, opening lines
// read and checked from text, the record tree, and the shipped repertoire
// read back through the engine's own lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "book_fixture.h"

namespace {

using book_test::AsText;
using book_test::BookInFolder;
using book_test::Lines;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- Key tables ------------------------------------------------------------------

TEST(BookKeys, StartingArrayHasTheStartingPair) {
  BookKeyTable table1, table2;
  MakeBookKeys(table1, table2);
  signed char board[BOOK_BOARD_SIZE];
  SetBookStartArray(board);
  u32 key1 = 0, key2 = 0;
  ComputeBookKey(board, table1, table2, key1, key2);
  EXPECT_EQ(key1, BOOK_START_KEY1);
  EXPECT_EQ(key2, BOOK_START_KEY2);
}

// Every piece on every square has a key pair of its own, none of them 0, so
// that no placement is mistaken for another by a shared key.
TEST(BookKeys, KeysInUseAreDistinctAndNonZero) {
  BookKeyTable table1, table2;
  MakeBookKeys(table1, table2);
  std::set<uint64_t> seen;
  for (int code = 2; code < BOOK_CODES; ++code) {
    for (int i = 0; i < BOOK_BOARD_SIZE; ++i) {
      if (IsBookBorder(i)) continue;
      EXPECT_NE(table1[code][i], 0u);
      EXPECT_NE(table2[code][i], 0u);
      EXPECT_TRUE(seen.insert(static_cast<uint64_t>(table1[code][i]) << 32 | table2[code][i]).second);
    }
  }
}

// The key files written hold the tables, read back as the engine reads
// them: the starting array has the starting pair after loading.
TEST(BookKeys, FilesLoadToTheSameTables) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteBookFolder(folder.Path(), "", error)) << error;
  EXPECT_EQ(folder.Read(BOOK_KEY_FILE1).size(), 4u * BOOK_KEY_VALUES);
  BookInFolder book(folder);
  ASSERT_EQ(bBookKeysLoaded, 1);
  signed char board[BOOK_BOARD_SIZE];
  SetBookStartArray(board);
  u32 key1 = 0, key2 = 0;
  ComputeBookKey(board, BookRandom1, BookRandom2, key1, key2);
  EXPECT_EQ(key1, BOOK_START_KEY1);
  EXPECT_EQ(key2, BOOK_START_KEY2);
}

// ---- Reading lines ------------------------------------------------------------------

struct RejectCase {
  const char* text;
  const char* message;  // a part of the error
};
void PrintTo(const RejectCase& c, std::ostream* os) {
  std::string text = c.text;
  std::replace(text.begin(), text.end(), '\n', '/');
  *os << text;
}


class BookRejectedText : public testing::TestWithParam<RejectCase> {};

TEST_P(BookRejectedText, NamesTheRow) {
  std::vector<BookTextLine> lines;
  std::vector<u8> mainBook, tourBook;
  std::string error;
  const bool ok = ParseBookText(GetParam().text, lines, error) && EncodeBooks(lines, mainBook, tourBook, error);
  EXPECT_FALSE(ok) << GetParam().text;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << "error: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    BookTexts, BookRejectedText,
    testing::Values(RejectCase{"e4! e5!\n\n# a comment\nd4! d5! Nf6", "row 4: illegal move 2. Nf6"},
                    RejectCase{"e4 e5 Ke3", "row 1: illegal move 2. Ke3"},
                    RejectCase{"e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 bxc6 exd5", "row 1: illegal move 5. exd5"},
                    RejectCase{"e4 e5 Nf3 Nc6 Nxe4", "row 1: illegal move 3. Nxe4"},
                    RejectCase{"e4 e5 Nf3 Nc6 Nfe5", "row 1: illegal"},
                    RejectCase{"d4 d5 Nxd5", "row 1: illegal"},
                    RejectCase{"e4 d5 d5", "row 1: illegal move 2. d5"},
                    RejectCase{"e4 d5 exd5 Qd5", "row 1: illegal move 2... Qd5"},
                    RejectCase{"d3 d6 Nf3 Nf6 Nd2", "row 1: ambiguous move 3. Nd2"},
                    RejectCase{"e4 e5 O-O", "row 1: illegal move 2. O-O"},
                    RejectCase{"e9 e5", "row 1: cannot read move 1. e9"},
                    RejectCase{"e4 e5 Zf3", "row 1: cannot read move 2. Zf3"},
                    RejectCase{"e4 d5 exd5 c6 dxc6 Nf6 cxb7 Nbd7 bxa8=Q", "row 1: a book cannot hold the promotion"},
                    RejectCase{"e2e4 e7e5 g1f3 b8c6 f3e5 c6e5 e4e5", "row 1: illegal move 4. e4e5"},
                    RejectCase{"e4! e5!\ne4! e5 Nf3!", "row 2: e7e5 is marked differently in row 1"}));

// Ways of writing the same line compile to the same records.
TEST(BookText, EquivalentNotationsGiveTheSameRecords) {
  const std::string expected = AsText(book_test::Records(Lines("e4! e5! Nf3! Nc6! Bc4! Nf6! O-O! Nxe4! Re1!")));
  for (const char* text : {"1. e4! e5! 2. Nf3! Nc6! 3. Bc4! Nf6! 4. O-O! Nxe4! 5. Re1!",
                           "1.e4! 1...e5! 2.Nf3! 2...Nc6! 3.Bc4! 3...Nf6! 4.0-0! 4...Nxe4! 5.Re1+!",
                           "e2e4! e7e5! g1f3! b8c6! f1c4! g8f6! e1g1! f6e4! f1e1!",
                           "  e4!  e5!\tNf3! Nc6! Bc4! Ng8f6! O-O! N6xe4! R1e1! # the Two Knights",
                           "e4!? e5! Ng1f3! Nbc6! Bfc4! Nf6! O-O! Nxe4! Rfe1!"}) {
    EXPECT_EQ(AsText(book_test::Records(Lines(text))), expected) << text;
  }
}

// Marks: a '!' on the move; a row starting with [T] goes into the tour book
// as well; blank rows and comments give no line.
TEST(BookText, MarksTourRowsAndComments) {
  const std::vector<BookTextLine> lines = Lines("# comment\n\n[T] e4! e5 # tail\nd4 d5!\n   \n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].nRow, 3);
  EXPECT_TRUE(lines[0].bTour);
  EXPECT_FALSE(lines[1].bTour);
  EXPECT_TRUE(lines[0].aMoves[0].bMarked);
  EXPECT_FALSE(lines[0].aMoves[1].bMarked);
  EXPECT_FALSE(lines[1].aMoves[0].bMarked);
  EXPECT_TRUE(lines[1].aMoves[1].bMarked);
}

// The record format as the engine reads it: depth first, bit 7 of the from
// byte ends a line, bit 6 the last alternative at its ply, the mark in the
// to byte. The tour book ends with the closing record.
TEST(BookText, RecordLayout) {
  std::vector<u8> mainBook, tourBook;
  std::string error;
  ASSERT_TRUE(EncodeBooks(Lines("[T] e4! e5!\ne4! c5\nd4!"), mainBook, tourBook, error)) << error;
  // e2 = 12, e4 = 28, e7 = 52, e5 = 36, c7 = 50, c5 = 34, d2 = 11, d4 = 27.
  const std::vector<u8> expectedMain = {12, 28 | 0x80, 52 | 0x80, 36 | 0x80, 50 | 0xC0, 34, 11 | 0xC0, 27 | 0x80};
  const std::vector<u8> expectedTour = {12 | 0x40, 28 | 0x80, 52 | 0xC0, 36 | 0x80, 255, 255};
  EXPECT_EQ(mainBook, expectedMain);
  EXPECT_EQ(tourBook, expectedTour);
}

TEST(BookText, TourBookTooLargeForTheEngineIsRefused) {
  std::vector<BookTextLine> lines;
  // 52 000 two-ply lines below 4096 first moves: 56 096 records, more than
  // the tour book holds.
  for (int i = 0; i < 2 * 26000; ++i) {
    BookTextLine line{{{static_cast<u8>(i % 64), static_cast<u8>(i / 64 % 64), true},
                       {static_cast<u8>(i / 4096), 0, true}},
                      i + 1,
                      true};
    lines.push_back(line);
  }
  std::vector<u8> mainBook, tourBook;
  std::string error;
  EXPECT_FALSE(EncodeBooks(lines, mainBook, tourBook, error));
  EXPECT_NE(error.find("tour book"), std::string::npos) << error;
}

// Every line of a tree with branches at many depths is found again by the
// walk: each marked move is offered in the position where the line plays it.
void ExpectEveryMarkedMoveOffered(BookInFolder& book, const std::vector<BookTextLine>& lines) {
  std::set<std::string> checked;
  for (const BookTextLine& line : lines) {
    std::string moves;
    for (size_t h = 0; h < line.aMoves.size(); ++h) {
      const BookLineMove& move = line.aMoves[h];
      const char text[5] = {static_cast<char>('a' + move.bFrom % 8), static_cast<char>('1' + move.bFrom / 8),
                            static_cast<char>('a' + move.bTo % 8), static_cast<char>('1' + move.bTo / 8), 0};
      if (move.bMarked && checked.insert(moves + text).second) {
        const std::vector<std::string> candidates = book.Candidates(book_test::FenAfter(moves));
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), text), candidates.end())
            << "row " << line.nRow << ": " << text << " after '" << moves << "'";
      }
      moves += std::string(moves.empty() ? "" : " ") + text;
    }
  }
}

TEST(BookTree, EveryLineIsWalkedBack) {
  const std::string text =
      "e4! e5! Nf3! Nc6! Bb5! a6! Ba4! Nf6! O-O! Be7!\n"
      "e4! e5! Nf3! Nc6! Bb5! Nf6! O-O! Nxe4!\n"
      "e4! e5! Nf3! Nc6! Bc4! Bc5! c3! Nf6!\n"
      "e4! e5! Nf3! Nc6! Bc4! Nf6! d3! Be7!\n"
      "e4! e5! Nf3! Nf6! Nxe5! d6!\n"
      "e4! c5! Nf3! d6! d4! cxd4! Nxd4! Nf6! Nc3! a6!\n"
      "e4! c5! Nf3! Nc6! d4! cxd4! Nxd4!\n"
      "e4! c5!\n"
      "d4! d5! c4! e6! Nc3! Nf6!\n"
      "d4! d5! c4! c6!\n"
      "d4! Nf6! c4! e6! Nc3! Bb4!\n"
      "c4! e5! Nc3! Nf6! Nf3! Nc6!\n"
      "Nf3! d5! g3!\n";
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteBookFolder(folder.Path(), text, error)) << error;
  BookInFolder book(folder);
  ExpectEveryMarkedMoveOffered(book, Lines(text));
}

// ---- The shipped repertoire --------------------------------------------------------------

const std::string kRepertoirePath = std::string(THARLEN_SOURCE_DIR) + "/book/repertoire.txt";

TEST(BookRepertoire, CompilesAndEveryMarkedMoveIsOfferedByTheMainBook) {
  const std::string text = ReadFile(kRepertoirePath);
  ASSERT_FALSE(text.empty()) << kRepertoirePath;
  std::vector<BookTextLine> lines;
  std::vector<u8> mainBook, tourBook;
  std::string error;
  ASSERT_TRUE(ParseBookText(text, lines, error) && EncodeBooks(lines, mainBook, tourBook, error)) << error;
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, AsText(mainBook));
  BookInFolder book(folder);
  ExpectEveryMarkedMoveOffered(book, lines);
}

TEST(BookRepertoire, EveryMarkedMoveOfTheTourLinesIsOfferedByTheTourBook) {
  const std::vector<BookTextLine> all = Lines(ReadFile(kRepertoirePath));
  std::vector<BookTextLine> tour;
  for (const BookTextLine& line : all) {
    if (line.bTour) tour.push_back(line);
  }
  ASSERT_FALSE(tour.empty());
  std::vector<u8> mainBook, tourBook;
  std::string error;
  ASSERT_TRUE(EncodeBooks(all, mainBook, tourBook, error)) << error;
  TempFolder folder;
  book_test::WriteKeyFiles(folder);
  folder.Write(TOUR_BOOK_FILE, AsText(tourBook));
  folder.Write(MAIN_BOOK_FILE, "");  // the tour book is used only beside a main book
  BookInFolder book(folder);
  ExpectEveryMarkedMoveOffered(book, tour);
}

// The build puts the compiled repertoire into the ready working folder.
TEST(BookRepertoire, WorkingFolderHoldsTheCompiledRepertoire) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteBookFolder(folder.Path(), ReadFile(kRepertoirePath), error)) << error;
  const std::string workdir = std::string(THARLEN_BINARY_DIR) + "/workdir/";
  for (const char* name : {BOOK_KEY_FILE1, BOOK_KEY_FILE2, MAIN_BOOK_FILE, TOUR_BOOK_FILE}) {
    const std::string built = ReadFile(workdir + name);
    EXPECT_FALSE(built.empty()) << workdir + name << " is missing or empty";
    EXPECT_TRUE(built == folder.Read(name)) << workdir + name << " differs from the repertoire";
  }
}

}  // namespace
