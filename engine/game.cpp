// A game as the engine sees it: what a new game resets beyond the board, and
// the draws it announces to the GUI.
#include <cstdio>

#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {
constexpr const char* KIBITZ_GREETING =
    "tellics kibitz Hello, this is Tharlen, a fledgling chess engine that plays around 2000 "
    "ELO. Thanks for playing!\n";
}  // namespace

void StartNewGame() {
  NewGame(GameBoard);
  ResetRootMoves();
  ClearHashTable();
  wHashAge = 0;
  ResetHistoryAndKillers();
  bNullAllowed = 1;
  bPawnsChanged = 1;
  bBookMove = 1;
  bComputerOpponent = 0;
  if (bKibitz && !bUci) std::printf("%s", KIBITZ_GREETING);
}

void AnnounceGameDraw() {
  switch (GameDrawKind()) {
    case DRAW_REPETITION:
      Report("1/2-1/2 {Draw by Repetition}\n");
      break;
    case DRAW_FIFTY_MOVES:
      Report("1/2-1/2 {Draw by 50-move rule}\n");
      break;
    default:
      break;
  }
}
