// The move a finished search sends, and the reply its line expects: shared
// by both protocols.
#include "engine/best_move.h"
#include "engine/excluded_moves.h"
#include "search/search.h"

bool FindLegalMove(const Move& move, Move& legal) {
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(GameBoard, list, count, nSideToMove, 0);
  for (int i = 0; i < count; ++i) {
    if (SameMove(list[i], move)) {
      legal = list[i];
      return true;
    }
  }
  return false;
}

namespace {

// The move the search would have tried first: the best-ordered legal move
// that the search was not told to leave out.
bool FirstChoiceMove(Move& choice) {
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(GameBoard, list, count, nSideToMove, 0);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (RootMoveExcluded(list[i]) || (found && list[i].nScore <= choice.nScore)) continue;
    choice = list[i];
    found = true;
  }
  return found;
}

}  // namespace

bool ChooseMoveToSend(Move& move) {
  return (FindLegalMove(MainThread.mvBest, move) && !RootMoveExcluded(move)) || FirstChoiceMove(move);
}

bool PredictedReply(Move& predicted) {
  const Line& RootPV = MainThread.RootPV;
  const Line& SavedPV = MainThread.SavedPV;
  if (RootPV.nCount >= 2) {
    predicted = RootPV.aMoves[1];
    return true;
  }
  if (SavedPV.nCount >= 2 && SavedPV.aMoves[0].sqFrom == RootPV.aMoves[0].sqFrom &&
      SavedPV.aMoves[0].sqTo == RootPV.aMoves[0].sqTo) {
    predicted = SavedPV.aMoves[1];
    return true;
  }
  return false;
}
