// The engine's turn: a book move, or a search that thinks, ponders or
// analyses; then the move is reported and played, results are announced and
// the next ponder search is prepared.
#include <cstring>

#include "engine/best_move.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/opening_book.h"
#include "engine/pending_changes.h"
#include "engine/timecontrol.h"
#include "engine/xboard/clock.h"
#include "engine/xboard/hint.h"
#include "engine/xboard/ping.h"
#include "engine/xboard/protocol.h"
#include "engine/xboard/thinking_output.h"
#include "engine/xboard/turn.h"
#include "search/search.h"

namespace {

constexpr int BOOK_PLY_LIMIT = 60;
// The ponder search was stopped to start again.
int bPonderRestart = 0;
constexpr int MATE_IN_ONE = MATE_SCORE - 1;

bool TryBookMove() {
  if (nEngineMode == ENGINE_ANALYZING || nEngineCommand == COMMAND_PONDER || nGameMove >= BOOK_PLY_LIMIT) {
    return false;
  }
  Move move{};
  if (!FindBookMove(GameBoard, nSideToMove, move)) return false;
  bBookMove = 1;
  // A move the GUI keeps out is not played from the book; the engine
  // searches instead.
  if (RootMoveExcluded(move)) return false;
  MainThread.mvBest = move;
  char line[32];
  MoveToText(line, move, 1);
  std::printf("\n%s\n", line);
  std::fflush(stdout);
  if (bKibitz || bComputerOpponent) std::printf("tellics kibitz book move:%s\n", line);
  LogPrint("< book %s\n", line);
  RecordMove(move);
  ResetRootMoves();
  return true;
}

// The engine is to move and has no move it may play: mated, or stalemated
// (also when the GUI kept every move out), and it stops playing.
void DeclareNoMoves() {
  std::printf(InCheck(GameBoard, nComputerSide) ? "I lost\n" : "1/2-1/2 {Stalemate}\n");
  std::fflush(stdout);
  nComputerSide = 0;
}

void GameEndCheck() {
  if (MainThread.SavedPV.nCount > 0 || nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT ||
      nEngineMode == ENGINE_ANALYZING) {
    return;
  }
  DeclareNoMoves();
}

// The search line for the move about to be sent, with the depth of the
// iteration its line comes from (a search stopped part-way has not reached
// the depth it was on). A search stopped before its first root move was
// done has no score for it: no line then.
void PrintFinalLine(int score) {
  if (score == NO_SCORE) return;
  const int depth = MainThread.BestResult.nDepth ? MainThread.BestResult.nDepth : nIterDepth;
  if (score != INFINITE_SCORE && score != -INFINITE_SCORE) {
    PrintSearchLineAtDepth(depth, score, nSideToMove, "", 1);
    nLastScore = score;
  } else {
    PrintSearchLineAtDepth(depth, nLastScore, nSideToMove ^ COLOR_MASK, "", 1);
  }
}

// Reports the final line and plays mvBest. Returns false when there is no
// legal move to play.
bool ReportAndPlay(int score) {
  Move move{};
  if (!ChooseMoveToSend(move)) return false;
  MainThread.mvBest = move;
  PrintFinalLine(score);
  char line[32];
  MoveToText(line, move, 1);
  std::printf("\n%s\n", line);
  std::fflush(stdout);
  RecordMove(move);
  ResetRootMoves();
  LogPrint("< %s, nFifty=%d\n", line, Fifty(GameBoard));
  if (score == MATE_IN_ONE) Report("%s {Checkmate}\n", nComputerSide == WHITE ? "1-0" : "0-1");
  AnnounceGameDraw();
  AnswerHintAfterMove();
  return true;
}

void WaitWithoutMoves() {
  while (nEngineCommand != COMMAND_MOVE_NOW && nEngineCommand != COMMAND_ABORT && !bCommandPending) {
    Report("<no legal moves ... waiting for command>\n");
    ReadAndHandleCommand(1);
  }
}

// Makes the predicted reply on the board and arms a ponder search on it.
void PreparePonder() {
  Move predicted{};
  if (!PredictedReply(predicted) || !FindLegalMove(predicted, mvPonder)) {
    LogPrint("Bailing on pondering as there is no expected reply in the PV\n");
    return;
  }
  RecordMove(mvPonder);
  bPonderReplyMade = 1;
  char text[16];
  LogPrint("Pondering on %s\n", MoveToText(text, mvPonder, 0));
  if (CountLegalMoves(GameBoard, nSideToMove) > 0) {
    nEngineCommand = COMMAND_PONDER;
  } else {
    TakeBackMove();
    bPonderReplyMade = 0;
  }
}

void AfterMove(bool searchedMovePlayed) {
  LogPrint("Before Pondering Prep -- nEngineMode == %d, nEngineCommand = %d\n", nEngineMode.load(),
           nEngineCommand.load());
  // Only a move the engine has just played from its search gives a reply to
  // ponder on; an aborted search leaves the engine to move.
  if (bPonder && !bBookMove && searchedMovePlayed && nEngineMode != ENGINE_PONDERING &&
      nEngineMode != ENGINE_ANALYZING && nComputerSide != 0) {
    PreparePonder();
  }
  if (nEngineMode != ENGINE_ANALYZING && nEngineCommand != COMMAND_PONDER) {
    LogPrint("Engine holding...\n");
    PrintPrompt();
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
  }
}

}  // namespace

bool TakeBackPonderReply() {
  if (!bPonderReplyMade) return false;
  TakeBackMove();
  bPonderReplyMade = 0;
  return true;
}

void CancelPonder() {
  TakeBackPonderReply();
  if (nEngineCommand == COMMAND_PONDER) nEngineCommand = COMMAND_NONE;
  if (nEngineMode == ENGINE_THINKING || nEngineMode == ENGINE_PONDERING) nEngineMode = ENGINE_IDLE;
}

void RestartPonderSearch() {
  if (nEngineMode != ENGINE_PONDERING || nEngineCommand == COMMAND_ABORT || nEngineCommand == COMMAND_MOVE_NOW) {
    return;
  }
  bPonderRestart = 1;
  nEngineCommand = COMMAND_ABORT;
}

void PlayEngineTurn() {
  bPonderRestart = 0;
  SyncExcludedRootMoves();
  if (TryBookMove()) {
    AfterMove(false);
    return;
  }
  bBookMove = 0;
  // The clock is shared out when the engine's own search starts: only then
  // is the number of its moves in the session certain.
  if (nEngineCommand != COMMAND_PONDER && nEngineMode != ENGINE_ANALYZING) {
    AllocateTime();
    LogBudget();
  }
  // sd caps the engine's own searches, pondering included; analysis goes on.
  nDepthLimit = nEngineMode != ENGINE_ANALYZING && nXboardDepth ? nXboardDepth : MAX_PLY;
  const int score = RunSearch();
  nDepthLimit = MAX_PLY;
  const bool stopped = nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT;
  const Line& RootPV = MainThread.RootPV;
  const bool noMoves = RootPV.nCount == 0 && MainThread.SavedPV.nCount == 0 && !stopped;
  bool played = false;
  if (nEngineMode == ENGINE_PONDERING && bPonderRestart && nEngineCommand == COMMAND_ABORT && bPonderReplyMade) {
    // Stopped only to start again (with another thread count): the
    // predicted reply stays on the board and the next cycle ponders anew.
    bPonderRestart = 0;
    nEngineCommand = COMMAND_PONDER;
  } else if (nEngineMode == ENGINE_PONDERING) {
    // The ponder search ended without the predicted reply being played: the
    // board goes back to the real game.
    if (noMoves) {
      LogPrint("backing out the pondering move because there is no legal reply\n");
      TakeBackPonderReply();
      GameEndCheck();
    } else if (TakeBackPonderReply()) {
      LogPrint("Backing out the pondering move\n");
    }
  } else if (noMoves && nEngineMode == ENGINE_ANALYZING) {
    WaitWithoutMoves();
  } else if (noMoves) {
    GameEndCheck();
  } else if (nEngineMode == ENGINE_THINKING) {
    if (nEngineCommand == COMMAND_MOVE_NOW || (nEngineCommand != COMMAND_ABORT && RootPV.nCount > 0)) {
      played = ReportAndPlay(score);
      if (!played) DeclareNoMoves();
    } else if (RootPV.nCount == 0) {
      GameEndCheck();
    }
  }
  AfterMove(played);
  AnswerHeldPings();
}
