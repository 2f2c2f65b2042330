// The position: 0x88 board, piece codes, the move record and the counters that
// travel with the board. Every subsystem works on these plain values.
#pragma once
#include <cstdint>
#include <cstring>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int32_t i32;

// ---- Sides and pieces ---------------------------------------------------
constexpr u8 EMPTY = 0;
constexpr u8 WHITE = 16;
constexpr u8 BLACK = 32;
constexpr u8 COLOR_MASK = 48;
constexpr u8 TYPE_MASK = 7;

constexpr u8 KING = 0;
constexpr u8 QUEEN = 1;
constexpr u8 ROOK = 2;
constexpr u8 BISHOP = 3;
constexpr u8 KNIGHT = 4;
constexpr u8 PAWN = 5;

constexpr u8 NO_SQUARE = 255;

// Material by piece type K, Q, R, B, N, P.
inline constexpr i32 PieceValue[6] = {0, 950, 500, 320, 320, 100};

// Colour index for two-element tables: 0 white, 1 black.
constexpr int ColorIndex(u8 color) { return color == WHITE ? 0 : 1; }
constexpr u8 PieceColor(u8 cell) { return cell & COLOR_MASK; }
constexpr u8 PieceType(u8 cell) { return cell & TYPE_MASK; }
constexpr bool OnBoard(int sq) { return (sq & 0x88) == 0; }
constexpr int Row(int sq) { return sq >> 4; }
constexpr int File(int sq) { return sq & 7; }
// 0..63 numbering used by the Zobrist tables: a8 = 0, h1 = 63.
constexpr int Square64(int sq) { return Row(sq) * 8 + File(sq); }
// Next on-board square in board order a8, b8, ... h1; 120 ends the walk.
constexpr int NextSquare(int sq) { return (sq + 9) & 0xF7; }
constexpr int BOARD_END = 120;

constexpr u8 SQ_A8 = 0, SQ_E8 = 4, SQ_H8 = 7;
constexpr u8 SQ_A1 = 112, SQ_E1 = 116, SQ_H1 = 119;

// ---- Castling rights ----------------------------------------------------
constexpr u8 CASTLE_WK = 1;
constexpr u8 CASTLE_WQ = 2;
constexpr u8 CASTLE_BK = 4;
constexpr u8 CASTLE_BQ = 8;

// ---- The board record -----------------------------------------------------
// 128 cells in 0x88 order. The off-board cells of the first two rows carry the
// rest of the position state.
constexpr int CELL_KING = 8;        // 8 white king square, 9 black king square
constexpr int CELL_ENPASSANT = 10;  // square of the pawn that just stepped two
constexpr int CELL_CASTLE = 11;
constexpr int CELL_INCHECK = 12;
constexpr int CELL_FIFTY = 13;
constexpr int CELL_SIG = 24;        // 24..27: 32-bit signature
// Chess960 castling: cell 14 is nonzero when the board castles by Chess960's
// rules, with the castling rooks on the squares cells 28..31 give for the
// rights CASTLE_WK, CASTLE_WQ, CASTLE_BK and CASTLE_BQ (NO_SQUARE for a right
// not held). A board of normal chess keeps these cells zero: its rooks castle
// from the corners.
constexpr int CELL_CHESS960 = 14;
constexpr int CELL_CASTLE_ROOK = 28;
// The material, kept up to date by every change of the board, so that every
// copy of a board carries its own: cells 40..43 the two sides' material
// (16 bits each, white first), cell 44 the number of pieces on the board
// (kings included), and the pieces of each colour by type in cells
// 56 + 16 * colour index + type.
constexpr int CELL_MATERIAL = 40;
constexpr int CELL_PIECES = 44;
constexpr int CELL_PIECE_COUNT = 56;

struct Board {
  u8 aCell[128];
};
static_assert(sizeof(Board) == 128);

inline u8& SqKing(Board& b, int colorIndex) { return b.aCell[CELL_KING + colorIndex]; }
inline u8 SqKing(const Board& b, int colorIndex) { return b.aCell[CELL_KING + colorIndex]; }
inline u8& SqEnPassant(Board& b) { return b.aCell[CELL_ENPASSANT]; }
inline u8 SqEnPassant(const Board& b) { return b.aCell[CELL_ENPASSANT]; }
inline u8& CastleRights(Board& b) { return b.aCell[CELL_CASTLE]; }
inline u8 CastleRights(const Board& b) { return b.aCell[CELL_CASTLE]; }
inline u8& InCheckCell(Board& b) { return b.aCell[CELL_INCHECK]; }
inline u8 InCheckCell(const Board& b) { return b.aCell[CELL_INCHECK]; }
inline u8& Fifty(Board& b) { return b.aCell[CELL_FIFTY]; }
inline u8 Fifty(const Board& b) { return b.aCell[CELL_FIFTY]; }
inline u32 GetSig(const Board& b) {
  u32 u;
  std::memcpy(&u, b.aCell + CELL_SIG, 4);
  return u;
}
inline void SetSig(Board& b, u32 u) { std::memcpy(b.aCell + CELL_SIG, &u, 4); }
inline bool IsChess960Board(const Board& b) { return b.aCell[CELL_CHESS960] != 0; }

// Material by colour index (0 white, 1 black): PieceValue summed, pawns
// included, kings 0.
inline i32 Material(const Board& b, int colorIndex) {
  u16 value;
  std::memcpy(&value, b.aCell + CELL_MATERIAL + 2 * colorIndex, 2);
  return value;
}
inline void AddMaterial(Board& b, int colorIndex, i32 delta) {
  const u16 value = static_cast<u16>(Material(b, colorIndex) + delta);
  std::memcpy(b.aCell + CELL_MATERIAL + 2 * colorIndex, &value, 2);
}
inline int PieceTotal(const Board& b) { return b.aCell[CELL_PIECES]; }
inline u8& PieceTotal(Board& b) { return b.aCell[CELL_PIECES]; }
inline int PieceCount(const Board& b, int colorIndex, int type) {
  return b.aCell[CELL_PIECE_COUNT + 16 * colorIndex + type];
}
inline u8& PieceCount(Board& b, int colorIndex, int type) { return b.aCell[CELL_PIECE_COUNT + 16 * colorIndex + type]; }

// ---- Moves ------------------------------------------------------------------
constexpr u16 MF_PROMO_MASK = 0x07;
constexpr u16 MF_ENPASSANT = 0x08;
constexpr u16 MF_CASTLE_Q = 0x10;
constexpr u16 MF_CASTLE_K = 0x20;
constexpr u16 MF_CASTLE = MF_CASTLE_Q | MF_CASTLE_K;
constexpr u16 MF_PROMOTE = 0x40;
constexpr u16 MF_CHECK = 0x80;
constexpr u16 MF_CAPTURE = 0x100;
constexpr u16 MF_ILLEGAL = 0x200;
constexpr u16 MF_NULL = 0x800;

// The move record. Making a move stores in it everything needed to take it
// back, so a history entry is simply the made move.
struct Move {
  u8 sqFrom;
  u8 sqTo;
  u16 wFlags;
  u32 uSigAfter;
  i32 nScore;
  u32 uSigBefore;
  u8 bOldCastle;
  u8 sqOldEnPassant;
  u8 bOldInCheck;
  u8 nOldFifty;
  u8 sqCaptured;
  u8 bCaptured;
  u16 wPad;  // always 0, so whole records compare byte by byte
};
static_assert(sizeof(Move) == 24);

inline bool SameMove(const Move& a, const Move& b) {
  return a.sqFrom == b.sqFrom && a.sqTo == b.sqTo && a.wFlags == b.wFlags;
}

constexpr int MAX_MOVES = 250;
struct MoveList {
  Move aMoves[MAX_MOVES];
  u16 nCount;
};

constexpr int GAME_HISTORY_SIZE = 1024;

// ---- Position globals --------------------------------------------------------
// The game: the board, its side to move and its record.
extern Board GameBoard;
extern u8 nSideToMove;
extern int nGameMove;
extern Move GameHistory[GAME_HISTORY_SIZE];
// The signature of the game's first position (the record does not hold it).
extern u32 uStartSig;
// The game is Chess960: boards set up from now on (the initial position, a
// FEN) castle by its rules, FEN castling fields may name the castling rooks
// by their files, and MoveToText writes castling as O-O and O-O-O. The engine
// sets it for the game; 0 is normal chess.
extern int bChess960;

// ---- Operations --------------------------------------------------------------
// board.cpp
// The initial position on the board, an empty game record and White to move.
void NewGame(Board& board);
void SetInitialPosition(Board& board);
u32 ComputeSignature(const Board& board, u8 side);
void SquareToText(u8 sq, char* out);
// The material cells computed afresh from the pieces, for set-ups that place
// pieces directly.
void RecountMaterial(Board& board);

// movegen.cpp
int GenerateMoves(Board& board, Move* list, u16& count, u8 side, int capturesOnly);
// The same list for a position reached by legal moves from a playable one
// (the side not to move is not in check), as in the search tree.
int GenerateMovesInPlay(Board& board, Move* list, u16& count, u8 side, int capturesOnly);
int IsAttacked(const Board& board, int sq, u8 attacker);
int InCheck(const Board& board, u8 side);
int CountLegalMoves(Board& board, u8 side);

// makemove.cpp
u8 MakeMove(Move& move, Board& board);
void UnmakeMove(const Move& move, Board& board);
int RecordMove(Move move);
void TakeBackMove();
// The game has come to a draw by its last move: the same position for the
// third time, or fifty moves without a capture or a pawn move.
constexpr int DRAW_NONE = 0;
constexpr int DRAW_REPETITION = 1;
constexpr int DRAW_FIFTY_MOVES = 2;
int GameDrawKind();

// fen.cpp
// 0 for a text read whole; FEN_BAD_CASTLING when only its castling field
// names a right the placement does not allow or a letter of no right (the
// board then has the rights the placement allows); -1 for anything else
// that is no position.
constexpr int FEN_BAD_CASTLING = -2;
int ParseFen(const char* text, Board& board, u8& side, int& fullMove);
char* PositionToFen(const Board& board, u8 side, char* buffer);
char* MoveToText(char* buffer, const Move& move, int withPrefix);
int FindMoveByText(Board& board, u8 side, const char* text, Move& found);
// MF_CASTLE_K for a text that starts with O-O, MF_CASTLE_Q for O-O-O (letter O
// in either case or the digit 0 throughout), otherwise 0. O-O-O never counts
// as O-O followed by more text.
u16 CastlingWordFlags(const char* text);
// The square of the rook a castling move of this board castles with.
int CastlingRookSquare(const Board& board, const Move& move);
const char* CheckPlayablePosition(Board& board, u8 side);

// perft.cpp
// The leaf count of the legal move tree of the board with `side` to move.
uint64_t Perft(Board& board, u8 side, int depth);

// perft_count.cpp
// The number of legal moves, as CountLegalMoves gives it, counted on
// bitboards: perft's last ply.
int CountLegalMovesOnBitboards(const Board& board, u8 side);
// The sum of those counts over the positions after each move of a list of
// legal moves of `side`: perft's last two plies, without playing the moves
// on the board.
uint64_t CountRepliesOnBitboards(const Board& board, u8 side, const Move* list, int count);
