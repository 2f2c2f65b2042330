// bk: the moves the book plays in the GUI's position, each with the share of
// the draws it wins, one a line starting with a blank as xboard shows them
// in a dialog, then an empty line; "no book moves" when it has none. The
// book in use is the engine's own or the player's Polyglot book. Nothing in
// the game or a search changes.
#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine/opening_book.h"
#include "engine/xboard/book_moves.h"
#include "engine/xboard/protocol.h"

void CommandBook() {
  Board board;
  const u8 side = GuiPosition(board);
  BookMoveShare moves[MAX_MOVES];
  const int count = bPositionInvalid ? 0 : ListBookMoves(board, side, moves, MAX_MOVES);
  if (count == 0) std::printf("\tno book moves\n");
  for (int i = 0; i < count; ++i) {
    char text[16];
    std::printf(" %s %d%%\n", MoveToText(text, moves[i].mv, 0), moves[i].nPercent);
  }
  std::printf("\n");
  std::fflush(stdout);
  CommandDone("bk");
}
