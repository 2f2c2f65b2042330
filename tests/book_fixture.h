// Small opening books for the book tests: key tables and record files made
// by the book compiler's library in a folder of their own, and the lookup
// run in that folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_writer.h"
#include "engine_process.h"

namespace book_test {

inline std::string AsText(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Lines read as the compiler reads them, every move checked.
inline std::vector<BookTextLine> Lines(const std::string& text) {
  std::vector<BookTextLine> lines;
  std::string error;
  EXPECT_TRUE(ParseBookText(text, lines, error)) << error;
  return lines;
}

// One line of moves in coordinate notation, taken as written: the squares
// need not make a legal move, so books the compiler would refuse can be
// built. A trailing '!' marks a move.
inline BookTextLine RawLine(const std::string& text) {
  BookTextLine line{{}, 0, false};
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const bool marked = word.back() == '!';
    const int from = RecordSquareOfText(word.c_str());
    const int to = word.size() >= 4 ? RecordSquareOfText(word.c_str() + 2) : -1;
    EXPECT_TRUE(from >= 0 && to >= 0) << word;
    line.aMoves.push_back({static_cast<u8>(from < 0 ? 0 : from), static_cast<u8>(to < 0 ? 0 : to), marked});
  }
  return line;
}

inline std::vector<u8> Records(const std::vector<BookTextLine>& lines) {
  std::vector<u8> records;
  std::string error;
  EXPECT_TRUE(EncodeBookTree(lines, records, error)) << error;
  return records;
}

// Record files of lines written as the compiler reads them.
inline std::string MainBookOf(const std::string& text) { return AsText(Records(Lines(text))); }
inline std::string TourBookOf(const std::string& text) { return MainBookOf(text) + "\xff\xff"; }

// One record with explicit bits, for files no compiler would write.
inline std::string Record(const char* from, const char* to, bool marked, bool endOfLine, bool lastAlternative) {
  u8 bFrom = static_cast<u8>(RecordSquareOfText(from));
  u8 bTo = static_cast<u8>(RecordSquareOfText(to));
  if (endOfLine) bFrom |= BOOK_END_OF_LINE;
  if (lastAlternative) bFrom |= BOOK_LAST_ALTERNATIVE;
  if (marked) bTo |= 0x40;
  return std::string{static_cast<char>(bFrom), static_cast<char>(bTo)};
}

inline void WriteKeyFiles(const TempFolder& folder) {
  BookKeyTable table1, table2;
  MakeBookKeys(table1, table2);
  folder.Write(BOOK_KEY_FILE1, AsText(KeyFileBytes(table1)));
  folder.Write(BOOK_KEY_FILE2, AsText(KeyFileBytes(table2)));
}

// The FEN text of the position after moves in coordinate notation, as the
// engine's turn writes it for the book.
inline std::string FenAfter(const std::string& moves) {
  Board board;
  SetInitialPosition(board);
  u8 side = WHITE;
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    Move move{};
    EXPECT_TRUE(FindMoveByText(board, side, word.c_str(), move)) << word << " after " << moves;
    MakeMove(move, board);
    side ^= COLOR_MASK;
  }
  char text[BOOK_KEY_SIZE];
  PositionToFen(board, side, text);
  return text;
}

// Runs the book in a folder: loads it there and looks positions up there,
// as the engine does in its working folder. The book is forgotten and the
// folder left at the end.
class BookInFolder {
 public:
  explicit BookInFolder(const TempFolder& folder) {
    if (!getcwd(saved_, sizeof saved_)) saved_[0] = 0;
    EXPECT_EQ(chdir(folder.Path().c_str()), 0);
    LoadBook();
  }
  ~BookInFolder() {
    ResetBook();
    SetBookRandom(-1);
    if (saved_[0]) {
      EXPECT_EQ(chdir(saved_), 0);
    }
  }
  BookInFolder(const BookInFolder&) = delete;
  BookInFolder& operator=(const BookInFolder&) = delete;

  // The candidates for a position, in the order found, as e2e4 texts.
  std::vector<std::string> Candidates(const std::string& fen) {
    Probe(fen, 0);
    std::vector<std::string> moves;
    for (int i = 0; i < nBookCandidates; ++i) {
      moves.push_back(SquareText(BookCandidates[i].bFrom) + SquareText(BookCandidates[i].bTo));
    }
    return moves;
  }
  // The book's answer (E2 and E4 give "E2E4"), empty without one.
  std::string Answer(const std::string& fen, long random = 0) {
    Probe(fen, random);
    return std::string(szBookFrom) + szBookTo;
  }

 private:
  static std::string SquareText(int index) {
    return std::string{static_cast<char>('a' + index / 10), static_cast<char>('0' + index % 10)};
  }
  static void Probe(const std::string& fen, long random) {
    std::snprintf(szBookKey, sizeof szBookKey, "%s", fen.c_str());
    SetBookRandom(random);
    ProbeBook();
  }
  char saved_[PATH_MAX];
};

inline const std::string kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace book_test
