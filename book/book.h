// The opening book: key tables, the tour book in memory and the main book file.
#pragma once
#include "book/book_board.h"
#include "position/board.h"

constexpr int BOOK_KEY_SIZE = 100;
extern char szBookKey[BOOK_KEY_SIZE];
extern char szBookFrom[3];
extern char szBookTo[3];
extern int bBookKeysLoaded;

// Record layout: from byte bits 0-5 the from-square, bit 6 last alternative
// at its ply, bit 7 end of line; to byte bits 0-5 the to-square, bits 6-7
// the book-move mark.
constexpr u8 BOOK_SQUARE_BITS = 0x3F;
constexpr u8 BOOK_LAST_ALTERNATIVE = 0x40;
constexpr u8 BOOK_END_OF_LINE = 0x80;
constexpr u8 BOOK_MARK_BITS = 0xC0;
constexpr u8 BOOK_END_RECORD = 255;  // (255, 255) closes the tour book

constexpr int BOOK_KEY_VALUES = BOOK_CODES * BOOK_BOARD_SIZE;  // 1120 per key file
constexpr int TOUR_BOOK_SIZE = 100000;
constexpr int BOOK_MAX_PLIES = 200;
constexpr int BOOK_MAX_CANDIDATES = 100;
constexpr int BOOK_WEIGHTS = 16;

constexpr const char* BOOK_KEY_FILE1 = "random1.bin";
constexpr const char* BOOK_KEY_FILE2 = "random2.bin";
constexpr const char* TOUR_BOOK_FILE = "tourbook.bin";
constexpr const char* MAIN_BOOK_FILE = "mainbook.bin";

// Where the book files are opened: their bare names in the working folder
// unless the engine names other paths before LoadBook.
constexpr int BOOK_PATH_SIZE = 4096;
struct BookFilePaths {
  char szKeys1[BOOK_PATH_SIZE];
  char szKeys2[BOOK_PATH_SIZE];
  char szTour[BOOK_PATH_SIZE];
  char szMain[BOOK_PATH_SIZE];
};
extern BookFilePaths BookPaths;

// A move found for the position looked up, as book indexes.
struct BookCandidate {
  u8 bFrom;
  u8 bTo;
};

extern BookKeyTable BookRandom1;
extern BookKeyTable BookRandom2;
extern u8 TourBook[TOUR_BOOK_SIZE];
extern BookCandidate BookCandidates[BOOK_MAX_CANDIDATES];
extern int nBookCandidates;
extern const int BookWeight[BOOK_WEIGHTS];

void LoadBook();
void ProbeBook();
// The candidates of the position in szBookKey, left in BookCandidates: what
// ProbeBook draws from. Their number.
int FindBookCandidates();
// Of the 64 values the draw may take, how many choose candidate `index`.
int BookCandidateDraws(int index);
// A candidate as a move's text in lower case (e2e4).
void BookCandidateText(int index, char* text);

// No line of the tour book in memory, or of the main book file, is deeper
// than a walk follows (a walk ends at such a line).
bool TourBookLinesFit();
bool MainBookLinesFit();

// Forgets the key tables and the tour book, as before LoadBook.
void ResetBook();
// Fixes the random value of the draw (tests); a negative value goes back to
// the process's own stream of draws.
void SetBookRandom(long nValue);
