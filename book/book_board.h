// The book's private board: a file-major 10 x 8 array with a border, the
// piece codes of the book files and the two-part key of a placement.
#pragma once
#include "position/board.h"

// Book index = 10 * file + rank, file 0..7 (a..h), rank 1..8; indexes whose
// last digit is 0 or 9 are border cells.
constexpr int BOOK_BOARD_SIZE = 80;
constexpr int BOOK_CODES = 14;

// Cell codes: 0 border, 1 empty, 2..13 the pieces P N B R Q K p n b r q k.
constexpr signed char BOOK_BORDER = 0;
constexpr signed char BOOK_EMPTY = 1;
constexpr signed char BOOK_WHITE_PAWN = 2;
constexpr signed char BOOK_WHITE_KING = 7;
constexpr signed char BOOK_BLACK_PAWN = 8;
constexpr signed char BOOK_BLACK_KING = 13;

// The key of the standard starting array that every replay starts from.
constexpr u32 BOOK_START_KEY1 = 0x05035C45;
constexpr u32 BOOK_START_KEY2 = 0xF1B92B1F;

typedef u32 BookKeyTable[BOOK_CODES][BOOK_BOARD_SIZE];

extern signed char BookBoard[BOOK_BOARD_SIZE];

constexpr bool IsBookBorder(int index) { return index % 10 == 0 || index % 10 == 9; }
constexpr int BookFile(int index) { return index / 10; }
constexpr int BookRank(int index) { return index % 10; }
// A record square 0..63 (a1 = 0, b1 = 1, ... h8 = 63) as a book index.
constexpr int BookIndexOfSquare(int n) { return 10 * (n % 8) + n / 8 + 1; }
// The record square of a 0x88 square.
constexpr int RecordSquareOf0x88(int sq) { return (7 - Row(sq)) * 8 + File(sq); }

// The code of a FEN piece letter, 0 for anything else.
int BookPieceCode(char letter);
// Border cells 0, the rest empty.
void ClearBookBoard(signed char* board);
// The standard starting array.
void SetBookStartArray(signed char* board);
// XOR of the keys of every piece on the board, one half from each table.
void ComputeBookKey(const signed char* board, const BookKeyTable& table1, const BookKeyTable& table2, u32& key1,
                    u32& key2);
