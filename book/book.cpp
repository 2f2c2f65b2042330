// The opening book. Both books are trees of opening lines stored move by
// move in depth-first order; a lookup walks them from the start, replays
// every complete line from the starting array and collects the marked moves
// that the lines play in the position looked up.
#include "book/book.h"

#include <cstdio>
#include <cstdlib>

#include "book/polyglot.h"
#include "platform/platform.h"

char szBookKey[BOOK_KEY_SIZE];
char szBookFrom[3];
char szBookTo[3];
int bBookKeysLoaded = 0;

BookKeyTable BookRandom1;
BookKeyTable BookRandom2;
u8 TourBook[TOUR_BOOK_SIZE];
BookCandidate BookCandidates[BOOK_MAX_CANDIDATES];
int nBookCandidates = 0;
// The candidates found first weigh most.
const int BookWeight[BOOK_WEIGHTS] = {8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};

namespace {

BookFilePaths BareBookNames() {
  BookFilePaths paths;
  std::snprintf(paths.szKeys1, BOOK_PATH_SIZE, "%s", BOOK_KEY_FILE1);
  std::snprintf(paths.szKeys2, BOOK_PATH_SIZE, "%s", BOOK_KEY_FILE2);
  std::snprintf(paths.szTour, BOOK_PATH_SIZE, "%s", TOUR_BOOK_FILE);
  std::snprintf(paths.szMain, BOOK_PATH_SIZE, "%s", MAIN_BOOK_FILE);
  return paths;
}

}  // namespace

BookFilePaths BookPaths = BareBookNames();

namespace {

struct BookRecord {
  u8 bFrom;
  u8 bTo;
};

// The line being walked, L [0..nPly].
BookRecord BookLine[BOOK_MAX_PLIES];
// The position looked up: its key and 0 for White to move, 1 for Black.
u32 uTargetKey1 = 0;
u32 uTargetKey2 = 0;
int nTargetSide = 0;
long nFixedRandom = -1;

void StoreEndRecord() { TourBook[0] = TourBook[1] = BOOK_END_RECORD; }

// Reads one little-endian 32-bit value; false when the file has fewer than
// four bytes left.
bool ReadKeyValue(FILE* file, u32& value) {
  u32 result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int byte = std::fgetc(file);
    if (byte == EOF) return false;
    result |= static_cast<u32>(byte) << shift;
  }
  value = result;
  return true;
}

void ReadTourBook() {
  FILE* file = std::fopen(BookPaths.szTour, "rb");
  if (!file) return;
  int nBytes = 0;
  int byte = 0;
  // A longer file is cut at the size of the buffer.
  while (nBytes < TOUR_BOOK_SIZE && (byte = std::fgetc(file)) != EOF) TourBook[nBytes++] = static_cast<u8>(byte);
  std::fclose(file);
  // Whole records only: a stray last byte is dropped, so that the closing
  // record lies where the walk, two bytes at a time, meets it.
  nBytes &= ~1;
  if (nBytes < 2) {
    StoreEndRecord();
    return;
  }
  TourBook[nBytes - 2] = TourBook[nBytes - 1] = BOOK_END_RECORD;
}

// ---- The position looked up ---------------------------------------------------

// Puts the placement of szBookKey on BookBoard and reads the side to move;
// false when the text is not a position.
bool ReadTargetPosition() {
  ClearBookBoard(BookBoard);
  int nSquare = 0;
  int i = 0;
  while (nSquare < 64) {
    if (i >= BOOK_KEY_SIZE) return false;
    const char ch = szBookKey[i++];
    if (ch == '/') continue;
    if (ch >= '1' && ch <= '8') {
      nSquare += ch - '0';
      continue;
    }
    const int code = BookPieceCode(ch);
    if (!code) return false;
    // Squares run a8, b8, ... h8, a7, ... h1.
    BookBoard[10 * (nSquare % 8) + 8 - nSquare / 8] = static_cast<signed char>(code);
    ++nSquare;
  }
  if (i + 1 >= BOOK_KEY_SIZE || szBookKey[i] != ' ') return false;
  const char side = szBookKey[i + 1];
  if (side != 'w' && side != 'b') return false;
  nTargetSide = side == 'w' ? 0 : 1;
  ComputeBookKey(BookBoard, BookRandom1, BookRandom2, uTargetKey1, uTargetKey2);
  return true;
}

// ---- Replaying a line ---------------------------------------------------------

void AddCandidate(int from, int to) {
  for (int i = 0; i < nBookCandidates; ++i) {
    if (BookCandidates[i].bFrom == from && BookCandidates[i].bTo == to) return;
  }
  // Candidates beyond the list weigh nothing and could never be drawn.
  if (nBookCandidates >= BOOK_MAX_CANDIDATES) return;
  BookCandidates[nBookCandidates].bFrom = static_cast<u8>(from);
  BookCandidates[nBookCandidates].bTo = static_cast<u8>(to);
  ++nBookCandidates;
}

// The rook's part of castling and the pawn taken en passant, after the
// moving piece itself has been played. True when the board changed beyond
// the two squares of the move. Cells off the board are never touched, so a
// record that names impossible squares cannot reach outside the board.
bool PlaySpecialMove(int piece, int from, int to, int captured) {
  if (piece == BOOK_WHITE_KING || piece == BOOK_BLACK_KING) {
    const signed char rook = static_cast<signed char>(piece - 2);
    if (to - from == 20 && to + 10 < BOOK_BOARD_SIZE) {
      BookBoard[to + 10] = BOOK_EMPTY;
      BookBoard[to - 10] = rook;
      return true;
    }
    if (to - from == -20 && to - 20 > 0) {
      BookBoard[to - 20] = BOOK_EMPTY;
      BookBoard[to + 10] = rook;
      return true;
    }
    return false;
  }
  if (captured != BOOK_EMPTY) return false;
  if (piece == BOOK_WHITE_PAWN && to != from + 1 && to != from + 2) {
    if (!IsBookBorder(to - 1)) BookBoard[to - 1] = BOOK_EMPTY;
    return true;
  }
  if (piece == BOOK_BLACK_PAWN && to != from - 1 && to != from - 2) {
    if (!IsBookBorder(to + 1)) BookBoard[to + 1] = BOOK_EMPTY;
    return true;
  }
  return false;
}

// Plays L [0..nLast] from the starting array. Where the line passes through
// the position looked up, the move it plays there is a candidate when it is
// marked and falls on the right side's turn; the replay stops there either
// way.
void ReplayLine(int nLast) {
  SetBookStartArray(BookBoard);
  u32 key1 = BOOK_START_KEY1;
  u32 key2 = BOOK_START_KEY2;
  for (int h = 0; h <= nLast; ++h) {
    const int from = BookIndexOfSquare(BookLine[h].bFrom & BOOK_SQUARE_BITS);
    const int to = BookIndexOfSquare(BookLine[h].bTo & BOOK_SQUARE_BITS);
    if (key1 == uTargetKey1 && key2 == uTargetKey2) {
      // White plays the even plies of every line.
      if ((BookLine[h].bTo & BOOK_MARK_BITS) && h % 2 == nTargetSide) AddCandidate(from, to);
      return;
    }
    const int piece = BookBoard[from];
    const int captured = BookBoard[to];
    BookBoard[to] = static_cast<signed char>(piece);
    BookBoard[from] = BOOK_EMPTY;
    key1 ^= BookRandom1[piece][from] ^ BookRandom1[piece][to];
    key2 ^= BookRandom2[piece][from] ^ BookRandom2[piece][to];
    if (captured != BOOK_EMPTY) {
      key1 ^= BookRandom1[captured][to];
      key2 ^= BookRandom2[captured][to];
    }
    // Promotions are not played out: the pawn stays a pawn.
    if (PlaySpecialMove(piece, from, to, captured)) ComputeBookKey(BookBoard, BookRandom1, BookRandom2, key1, key2);
  }
}

// ---- Walking the record tree --------------------------------------------------

// Where the next record goes in BookLine.
int nWalkPly = 0;

// Takes one record into the walk, replaying each complete line when
// `replay` is set; false when the walk of this book must end because a line
// grows beyond the line buffer.
bool WalkRecord(u8 bFrom, u8 bTo, bool replay = true) {
  BookLine[nWalkPly].bFrom = bFrom;
  BookLine[nWalkPly].bTo = bTo;
  if (!(bFrom & BOOK_END_OF_LINE)) {
    // The next record is the next ply of this line.
    ++nWalkPly;
    return nWalkPly < BOOK_MAX_PLIES;
  }
  if (replay) ReplayLine(nWalkPly);
  if (bFrom & BOOK_LAST_ALTERNATIVE) {
    // Back up to the deepest move that still has an alternative to come.
    int m = nWalkPly - 1;
    while (m >= 0 && (BookLine[m].bFrom & (BOOK_END_OF_LINE | BOOK_LAST_ALTERNATIVE))) --m;
    nWalkPly = m < 0 ? 0 : m;
  }
  // Otherwise the next record is an alternative to this last move.
  return true;
}

bool WalkTourBook(bool replay = true) {
  nWalkPly = 0;
  for (int i = 0; i + 1 < TOUR_BOOK_SIZE; i += 2) {
    if (TourBook[i] == BOOK_END_RECORD && TourBook[i + 1] == BOOK_END_RECORD) return true;
    if (!WalkRecord(TourBook[i], TourBook[i + 1], replay)) return false;
  }
  return true;
}

// The main book file read byte by byte through a buffer of its own, a
// block at a time.
struct BookFileReader {
  FILE* file;
  size_t nFilled;
  size_t nNext;
  u8 aBuffer[4096];
};

// The next byte of the file; false at its end or on a read error.
bool ReadBookByte(BookFileReader& reader, u8& byte) {
  if (reader.nNext == reader.nFilled) {
    reader.nFilled = std::fread(reader.aBuffer, 1, sizeof reader.aBuffer, reader.file);
    reader.nNext = 0;
    if (reader.nFilled == 0) return false;
  }
  byte = reader.aBuffer[reader.nNext++];
  return true;
}

// False when a line too deep ends the walk before the end of the file.
bool WalkMainBook(FILE* file, bool replay = true) {
  nWalkPly = 0;
  BookFileReader reader;
  reader.file = file;
  reader.nFilled = reader.nNext = 0;
  u8 bFrom = 0, bTo = 0;
  // A stray last byte makes no record.
  while (ReadBookByte(reader, bFrom) && ReadBookByte(reader, bTo)) {
    if (!WalkRecord(bFrom, bTo, replay)) return false;
  }
  return true;
}

// ---- The draw -------------------------------------------------------------------

// The draw's stream, seeded once per process from the system: engines a GUI
// starts one after the other, each for a game, draw differently from their
// first lookup on (a clock read at that lookup is nearly the same in every
// new process).
uint64_t uDrawState = SystemRandomSeed();

unsigned long DrawRandom() {
  if (nFixedRandom >= 0) return static_cast<unsigned long>(nFixedRandom);
  return static_cast<unsigned long>(NextPolyglotRandom(uDrawState) >> 32);
}

int CandidateWeight(int n) { return n < BOOK_WEIGHTS ? BookWeight[n] : 0; }

// Goes round the candidates taking each one's weight off r until r is used
// up. The first candidate weighs more than nothing, so this ends.
int SelectCandidate(unsigned long random) {
  int r = static_cast<int>(random % 64);
  for (;;) {
    for (int i = 0; i < nBookCandidates; ++i) {
      r -= CandidateWeight(i);
      if (r <= 0) return i;
    }
  }
}

void WriteSquare(int index, char* text) {
  text[0] = static_cast<char>('A' + BookFile(index));
  text[1] = static_cast<char>('0' + BookRank(index));
  text[2] = 0;
}

}  // namespace

void ResetBook() {
  bBookKeysLoaded = 0;
  for (int code = 0; code < BOOK_CODES; ++code) {
    for (int i = 0; i < BOOK_BOARD_SIZE; ++i) BookRandom1[code][i] = BookRandom2[code][i] = 0;
  }
  StoreEndRecord();
  nBookCandidates = 0;
  szBookFrom[0] = szBookTo[0] = 0;
}

void SetBookRandom(long nValue) { nFixedRandom = nValue < 0 ? -1 : nValue; }

void LoadBook() {
  ResetBook();
  FILE* file1 = std::fopen(BookPaths.szKeys1, "rb");
  FILE* file2 = std::fopen(BookPaths.szKeys2, "rb");
  if (!file1 || !file2) {
    if (file1) std::fclose(file1);
    if (file2) std::fclose(file2);
    return;
  }
  // Values a short file does not provide stay 0.
  for (int i = 0; i < BOOK_KEY_VALUES; ++i) {
    ReadKeyValue(file1, BookRandom1[i / BOOK_BOARD_SIZE][i % BOOK_BOARD_SIZE]);
    ReadKeyValue(file2, BookRandom2[i / BOOK_BOARD_SIZE][i % BOOK_BOARD_SIZE]);
  }
  std::fclose(file1);
  std::fclose(file2);
  bBookKeysLoaded = 1;
  ReadTourBook();
}

int FindBookCandidates() {
  nBookCandidates = 0;
  // Every line starts from the normal initial position: a Chess960 game
  // plays without the book, its arrangement 518 included.
  if (!bBookKeysLoaded || bChess960) return 0;
  FILE* file = std::fopen(BookPaths.szMain, "rb");
  if (!file) return 0;
  if (!ReadTargetPosition()) {
    std::fclose(file);
    return 0;
  }
  if (TourBook[0] != BOOK_END_RECORD) WalkTourBook();
  if (nBookCandidates == 0) WalkMainBook(file);
  std::fclose(file);
  return nBookCandidates;
}

bool TourBookLinesFit() { return WalkTourBook(false); }

bool MainBookLinesFit() {
  FILE* file = std::fopen(BookPaths.szMain, "rb");
  if (!file) return true;
  const bool fit = WalkMainBook(file, false);
  std::fclose(file);
  return fit;
}

int BookCandidateDraws(int index) {
  int draws = 0;
  for (unsigned long r = 0; r < 64; ++r) draws += SelectCandidate(r) == index;
  return draws;
}

void BookCandidateText(int index, char* text) {
  WriteSquare(BookCandidates[index].bFrom, text);
  WriteSquare(BookCandidates[index].bTo, text + 2);
  text[0] = static_cast<char>(text[0] | 0x20);
  text[2] = static_cast<char>(text[2] | 0x20);
}

void ProbeBook() {
  szBookFrom[0] = szBookTo[0] = 0;
  const unsigned long random = DrawRandom();
  if (FindBookCandidates() == 0) return;
  const BookCandidate& chosen = BookCandidates[SelectCandidate(random)];
  WriteSquare(chosen.bFrom, szBookFrom);
  WriteSquare(chosen.bTo, szBookTo);
}
