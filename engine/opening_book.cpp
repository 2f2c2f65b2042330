// The book the engine plays from: its own, or a Polyglot book the player
// chose, which takes its place while it is open. Neither plays in a Chess960
// game (their lines start from the normal array), and OwnBook off turns both
// off. Lookups read the game as the GUI has it: while the engine ponders,
// the position before the predicted reply.
#include <cstring>

#include "book/book.h"
#include "book/polyglot.h"
#include "engine/datafiles.h"
#include "engine/engine.h"
#include "engine/opening_book.h"
#include "engine/options.h"

char szPolyglotBook[DATA_PATH_SIZE];
int bBestBookMove = 0;

namespace {

PolyglotBook Polyglot;
// Seeded once per process from the system, like the own book's draw.
uint64_t uBookRandom = SystemRandomSeed();

bool PolyglotInUse() { return IsPolyglotBookOpen(Polyglot) && !bChess960; }

int OwnBookMoves(const Board& board, u8 side, BookMoveShare* out, int max) {
  PositionToFen(board, side, szBookKey);
  const int candidates = FindBookCandidates();
  int count = 0;
  for (int i = 0; i < candidates && count < max; ++i) {
    char text[8];
    BookCandidateText(i, text);
    Board copy = board;
    Move move{};
    const int draws = BookCandidateDraws(i);
    if (draws == 0 || !FindMoveByText(copy, side, text, move)) continue;
    out[count++] = BookMoveShare{move, (draws * 100 + 32) / 64};
  }
  return count;
}

}  // namespace

bool SetPolyglotBook(const char* path, char* reason, int size) {
  if (!path[0]) {
    ClosePolyglotBook(Polyglot);
    szPolyglotBook[0] = 0;
    return true;
  }
  if (std::strlen(path) >= sizeof szPolyglotBook) {
    std::snprintf(reason, static_cast<size_t>(size), "the name is too long");
    return false;
  }
  char found[DATA_PATH_SIZE];
  char why[128];
  if (!OpenPolyglotBook(DataFilePath(path, found, sizeof found), Polyglot, why, sizeof why)) {
    std::snprintf(reason, static_cast<size_t>(size), "%s", why);
    szPolyglotBook[0] = 0;
    return false;
  }
  std::snprintf(szPolyglotBook, sizeof szPolyglotBook, "%s", path);
  return true;
}

bool FindBookMove(const Board& board, u8 side, Move& move) {
  if (!bOwnBook || bChess960) return false;
  if (PolyglotInUse()) {
    PolyglotChoice moves[MAX_MOVES];
    const int count = PolyglotMoves(Polyglot, board, side, moves, MAX_MOVES);
    const int chosen = ChoosePolyglotMove(moves, count, bBestBookMove != 0, NextPolyglotRandom(uBookRandom));
    if (chosen < 0) return false;
    move = moves[chosen].mv;
    return true;
  }
  PositionToFen(board, side, szBookKey);
  ProbeBook();
  if (!szBookFrom[0]) return false;
  char text[8];
  std::snprintf(text, sizeof text, "%c%c%c%c", szBookFrom[0] | 0x20, szBookFrom[1], szBookTo[0] | 0x20, szBookTo[1]);
  Board copy = board;
  return FindMoveByText(copy, side, text, move) != 0;
}

int ListBookMoves(const Board& board, u8 side, BookMoveShare* out, int max) {
  if (!bOwnBook || bChess960) return 0;
  if (!PolyglotInUse()) return OwnBookMoves(board, side, out, max);
  PolyglotChoice moves[MAX_MOVES];
  const int count = PolyglotMoves(Polyglot, board, side, moves, MAX_MOVES);
  int listed = 0;
  for (int i = 0; i < count && listed < max; ++i) {
    // With the heaviest move always chosen the others are never played.
    const bool played = bBestBookMove ? i == ChoosePolyglotMove(moves, count, true, 0) : moves[i].uWeight > 0;
    if (!played) continue;
    out[listed++] = BookMoveShare{moves[i].mv, bBestBookMove ? 100 : moves[i].nPercent};
  }
  return listed;
}
