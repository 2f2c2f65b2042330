// The move a finished search sends, and the reply its line expects: shared
// by both protocols.
#include "engine/engine.h"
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

// The move the search would have tried first: the best-ordered legal move.
bool FirstChoiceMove(Move& choice) {
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(GameBoard, list, count, nSideToMove, 0);
  if (count == 0) return false;
  choice = list[0];
  for (int i = 1; i < count; ++i) {
    if (list[i].nScore > choice.nScore) choice = list[i];
  }
  return true;
}

}  // namespace

bool ChooseMoveToSend(Move& move) { return FindLegalMove(mvBest, move) || FirstChoiceMove(move); }

bool PredictedReply(Move& predicted) {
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
