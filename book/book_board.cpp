// The book's private board and the key of a placement.
#include "book/book_board.h"

#include <cstring>

signed char BookBoard[BOOK_BOARD_SIZE];

namespace {
// A code is the position of its letter in this text.
constexpr char BOOK_PIECE_LETTERS[] = "??PNBRQKpnbrqk??";
// Codes of the white back rank from a to h; black's are 6 higher.
constexpr signed char BACK_RANK[8] = {5, 3, 4, 6, 7, 4, 3, 5};
constexpr signed char BLACK_OFFSET = 6;
}  // namespace

int BookPieceCode(char letter) {
  for (int code = 2; code < BOOK_CODES; ++code) {
    if (BOOK_PIECE_LETTERS[code] == letter) return code;
  }
  return 0;
}

void ClearBookBoard(signed char* board) {
  for (int i = 0; i < BOOK_BOARD_SIZE; ++i) board[i] = IsBookBorder(i) ? BOOK_BORDER : BOOK_EMPTY;
}

namespace {
// The starting array, laid out once: every replay of a line starts from it.
signed char StartArray[BOOK_BOARD_SIZE];
bool bStartArrayReady = false;
}  // namespace

void SetBookStartArray(signed char* board) {
  if (!bStartArrayReady) {
    ClearBookBoard(StartArray);
    for (int file = 0; file < 8; ++file) {
      StartArray[10 * file + 1] = BACK_RANK[file];
      StartArray[10 * file + 2] = BOOK_WHITE_PAWN;
      StartArray[10 * file + 7] = BOOK_BLACK_PAWN;
      StartArray[10 * file + 8] = static_cast<signed char>(BACK_RANK[file] + BLACK_OFFSET);
    }
    bStartArrayReady = true;
  }
  std::memcpy(board, StartArray, BOOK_BOARD_SIZE);
}

void ComputeBookKey(const signed char* board, const BookKeyTable& table1, const BookKeyTable& table2, u32& key1,
                    u32& key2) {
  key1 = key2 = 0;
  for (int file = 0; file < 8; ++file) {
    for (int i = 10 * file + 1; i <= 10 * file + 8; ++i) {
      const int code = board[i];
      if (code < 2 || code >= BOOK_CODES) continue;
      key1 ^= table1[code][i];
      key2 ^= table2[code][i];
    }
  }
}
