// Text forms of positions and moves.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "position/board.h"
#include "position/castling.h"
#include "position/fen_castling.h"

namespace {

constexpr char PIECE_LETTERS[] = "KQRBNP";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Moves p to the start of the next field; false when there is none.
bool NextField(const char*& p) {
  while (*p && !IsBlank(*p)) ++p;
  while (IsBlank(*p)) ++p;
  return *p != 0;
}

// A count of moves: long runs of digits are held at a bound beyond any game.
int ReadNumber(const char* p) {
  constexpr int BOUND = 1000000;
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value < BOUND) value = value * 10 + (*p - '0');
  }
  return value < BOUND ? value : BOUND;
}

void PlacePiece(Board& board, int sq, char letter) {
  const u8 color = std::isupper(static_cast<unsigned char>(letter)) ? WHITE : BLACK;
  const int type = static_cast<int>(std::strchr(PIECE_LETTERS, std::toupper(letter)) - PIECE_LETTERS);
  board.aCell[sq] = static_cast<u8>(color | type);
  AddMaterial(board, ColorIndex(color), PieceValue[type]);
  ++PieceTotal(board);
  ++PieceCount(board, ColorIndex(color), type);
}

// A rank of more than eight squares and a ninth rank are refused, pieces or
// none: such a text is not the position it seems to be.
int ParsePlacement(const char*& p, Board& board) {
  int row = 0, file = 0;
  for (; *p && !IsBlank(*p); ++p) {
    const char c = *p;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (std::isdigit(static_cast<unsigned char>(p[1]))) {
        // A two-digit run of empty squares stands for whole rows.
        row += ((c - '0') * 10 + (p[1] - '0')) / 8 - 1;
        ++p;
        if (row > 7) return -1;
      } else {
        file += c - '0';
        if (file > 8) return -1;
      }
    } else if (c == '/') {
      if (++row > 7) return -1;
      file = 0;
    } else {
      if (row >= 8 || file >= 8 || row < 0) return -1;
      const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!std::strchr(PIECE_LETTERS, upper) || upper == 0) return -1;
      PlacePiece(board, 16 * row + file, c);
      ++file;
    }
  }
  return 0;
}

// King squares and the castling rights the placement allows.
void SetupFromPlacement(Board& board) {
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    if (board.aCell[sq] && PieceType(board.aCell[sq]) == KING) {
      SqKing(board, ColorIndex(PieceColor(board.aCell[sq]))) = static_cast<u8>(sq);
    }
  }
  SetupCastlingFromPlacement(board);
  SqEnPassant(board) = NO_SQUARE;
  InCheckCell(board) = 0;
}

int ParseEnPassant(const char* p, Board& board) {
  if (*p == '-') return 0;
  if (*p < 'a' || *p > 'h' || (p[1] != '3' && p[1] != '6') || (p[2] && !IsBlank(p[2]))) return -1;
  const int file = *p - 'a';
  // The square passed over is named; the board keeps the pawn's own square.
  const bool white = p[1] == '3';
  const int sq = white ? 16 * 4 + file : 16 * 3 + file;
  if (board.aCell[sq] != (white ? (WHITE | PAWN) : (BLACK | PAWN))) return -1;
  SqEnPassant(board) = static_cast<u8>(sq);
  return 0;
}

}  // namespace

int ParseFen(const char* text, Board& board, u8& side, int& fullMove) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  std::memset(board.aCell, 0, sizeof board.aCell);

  const char* p = buffer;
  while (IsBlank(*p)) ++p;
  const int placement = ParsePlacement(p, board);
  SetupFromPlacement(board);
  side = WHITE;
  if (placement < 0) return -1;
  while (IsBlank(*p)) ++p;
  if (!*p) return 0;

  if (*p == 'w' || *p == 'W') {
    side = WHITE;
  } else if (*p == 'b' || *p == 'B') {
    side = BLACK;
  } else {
    return -1;
  }
  if (!NextField(p)) return 0;
  if (ParseCastlingField(p, board) < 0) return FEN_BAD_CASTLING;
  if (!NextField(p)) return 0;
  if (ParseEnPassant(p, board) < 0) return -1;
  if (!NextField(p)) return 0;
  // No count of moves is below zero.
  if (*p == '-') return -1;
  // The counter has a byte; anything from 100 on is the same to the rule.
  const int halfMoves = ReadNumber(p);
  Fifty(board) = static_cast<u8>(halfMoves < 255 ? halfMoves : 255);
  if (!NextField(p)) return 0;
  if (*p == '-') return -1;
  fullMove = ReadNumber(p);
  if (fullMove <= 0) fullMove = 1;
  return 0;
}

char* PositionToFen(const Board& board, u8 side, char* buffer) {
  char* out = buffer;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const u8 cell = board.aCell[16 * row + file];
      if (!cell) {
        ++empty;
        continue;
      }
      if (empty) *out++ = static_cast<char>('0' + empty);
      empty = 0;
      const char letter = PIECE_LETTERS[PieceType(cell)];
      *out++ = PieceColor(cell) == WHITE ? letter : static_cast<char>(std::tolower(letter));
    }
    if (empty) *out++ = static_cast<char>('0' + empty);
    if (row < 7) *out++ = '/';
  }
  *out++ = ' ';
  *out++ = side == WHITE ? 'w' : 'b';
  *out++ = ' ';
  out = WriteCastlingField(board, out);
  *out++ = ' ';
  const u8 sqEp = SqEnPassant(board);
  if (sqEp == NO_SQUARE) {
    *out++ = '-';
  } else {
    const int passed = PieceColor(board.aCell[sqEp]) == WHITE ? sqEp + 16 : sqEp - 16;
    SquareToText(static_cast<u8>(passed), out);
    out += 2;
  }
  std::strcpy(out, " 0 0");
  return buffer;
}

char* MoveToText(char* buffer, const Move& move, int withPrefix) {
  char* out = buffer;
  if (withPrefix) {
    std::strcpy(out, "move ");
    out += 5;
  }
  if (bChess960 && (move.wFlags & MF_CASTLE)) {
    std::strcpy(out, (move.wFlags & MF_CASTLE_K) ? "O-O" : "O-O-O");
    return buffer;
  }
  SquareToText(move.sqFrom, out);
  SquareToText(move.sqTo, out + 2);
  out += 4;
  if (move.wFlags & MF_PROMOTE) *out++ = PIECE_LETTERS[move.wFlags & MF_PROMO_MASK];
  *out = 0;
  return buffer;
}

u16 CastlingWordFlags(const char* text) {
  const char c = text[0];
  if ((c != 'O' && c != 'o' && c != '0') || text[1] != '-' || text[2] != c) return 0;
  if (text[3] != '-') return MF_CASTLE_K;
  return text[4] == c ? MF_CASTLE_Q : 0;
}

int CastlingRookSquare(const Board& board, const Move& move) {
  // A king that holds a castling right stands on its first rank.
  const u8 color = Row(move.sqFrom) == 7 ? WHITE : BLACK;
  return CastleRookHome(board, CastleRight(color, move.wFlags));
}

namespace {

bool StartsWith(const char* text, const char* start) {
  const size_t length = std::strlen(start);
  return std::strlen(text) >= length && strncasecmp(text, start, length) == 0;
}

// Does the text name the move? Castling by its word in any game, and besides
// by the king's squares in normal chess or, on a Chess960 board, by the
// king's move onto its own rook; every other move by its text.
bool NamesMove(const Board& board, const Move& move, const char* text, u16 castlingWord) {
  char moveText[8];
  if (!(move.wFlags & MF_CASTLE)) {
    MoveToText(moveText, move, 0);
    return !castlingWord && StartsWith(text, moveText);
  }
  if (castlingWord) return (move.wFlags & castlingWord) != 0;
  const int sqTo = IsChess960Board(board) ? CastlingRookSquare(board, move) : move.sqTo;
  SquareToText(move.sqFrom, moveText);
  SquareToText(static_cast<u8>(sqTo), moveText + 2);
  return StartsWith(text, moveText);
}

}  // namespace

// The first legal move, in generation order, whose text starts the given
// text (case ignored). Returns 1 and the move, or 0.
int FindMoveByText(Board& board, u8 side, const char* text, Move& found) {
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(board, list, count, side, 0);
  const u16 castlingWord = CastlingWordFlags(text);
  for (int i = 0; i < count; ++i) {
    if (NamesMove(board, list[i], text, castlingWord)) {
      found = list[i];
      return 1;
    }
  }
  return 0;
}

// Positions the engine cannot play safely: anything but one king a side, the
// side not to move in check, or pawns on the first or last rank. Returns the
// reason, or null for a playable position.
const char* CheckPlayablePosition(Board& board, u8 side) {
  int kings[2] = {0, 0};
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    const u8 cell = board.aCell[sq];
    if (!cell) continue;
    if (PieceType(cell) == KING) ++kings[ColorIndex(PieceColor(cell))];
    if (PieceType(cell) == PAWN && (Row(sq) == 0 || Row(sq) == 7)) return "pawn on first or last rank";
  }
  if (kings[0] != 1 || kings[1] != 1) return "each side needs exactly one king";
  if (InCheck(board, side ^ COLOR_MASK)) return "side not to move is in check";
  return nullptr;
}
