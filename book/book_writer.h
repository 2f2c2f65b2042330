// Writing the book files: the two key tables and the record trees compiled
// from opening lines written as text. Used by the book compiler and by tests
// that need books of their own.
#pragma once
#include <string>
#include <vector>

#include "book/book.h"

// One move of a line in record squares (a1 = 0, b1 = 1, ... h8 = 63).
struct BookLineMove {
  u8 bFrom;
  u8 bTo;
  bool bMarked;  // the engine may play it from the book
};

struct BookTextLine {
  std::vector<BookLineMove> aMoves;
  int nRow;    // row of the text it came from, for messages
  bool bTour;  // also goes into the tour book
};

// Fixed, well-mixed key tables whose key of the starting array is the
// starting pair. Codes below 2 and border cells get 0.
void MakeBookKeys(BookKeyTable& table1, BookKeyTable& table2);
// A key table as the bytes of its file: 1120 little-endian values.
std::vector<u8> KeyFileBytes(const BookKeyTable& table);

// The record square of a square text such as "e4"; -1 when it is none.
int RecordSquareOfText(const char* text);

// Reads opening lines, one a row: moves in coordinate notation (e2e4) or
// SAN (Nf3, exd5, O-O), a trailing '!' on moves the engine may play, move
// numbers allowed, '#' at the start of a word begins a comment, a row starting with "[T]" also goes
// into the tour book. Every move is checked on the board; on failure the
// message names the row.
bool ParseBookText(const std::string& text, std::vector<BookTextLine>& lines, std::string& error);

// Merges the lines into one tree, children in the order they first appear,
// and writes it depth-first as 2-byte records. The moves are not checked
// for legality, so tests can build books with any records. Fails when two
// lines give the same move different marks or a line is too deep.
bool EncodeBookTree(const std::vector<BookTextLine>& lines, std::vector<u8>& records, std::string& error);

// The main book of all lines and the tour book of the lines marked for it,
// closed with the end record.
bool EncodeBooks(const std::vector<BookTextLine>& lines, std::vector<u8>& mainBook, std::vector<u8>& tourBook,
                 std::string& error);

// Writes bytes to a file through a temporary name, so that a failed run
// leaves no half-written book behind.
bool WriteBookFile(const std::string& path, const std::vector<u8>& bytes, std::string& error);

// random1.bin, random2.bin, mainbook.bin and tourbook.bin from repertoire
// text into a folder.
bool WriteBookFolder(const std::string& folder, const std::string& text, std::string& error);
