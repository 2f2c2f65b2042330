// A game as the engine sees it: what a new game resets beyond the board, and
// the draws it announces to the GUI.
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine/game.h"
#include "engine/log.h"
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
  ResetHistoryAndKillers(MainThread);
  MainThread.bNullAllowed = 1;
  MainThread.Eval.bPawnsChanged = 1;
  bBookMove = 1;
  bComputerOpponent = 0;
  if (bKibitz && !bUci) std::printf("%s", KIBITZ_GREETING);
}

void LoseLongPosition(const char* firstWord) {
  if (bUci) {
    if (std::strcmp(firstWord, "position") == 0) bPositionInvalid = 1;
    return;
  }
  if (std::strcmp(firstWord, "setboard") != 0 && std::strcmp(firstWord, "loadfen") != 0) return;
  // As setboard does: a search of the old position stops and plays nothing.
  if (nEngineMode != ENGINE_IDLE) nEngineCommand = COMMAND_ABORT;
  bPositionInvalid = 1;
  nComputerSide = 0;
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
