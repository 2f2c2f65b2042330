// The main loop of the xboard protocol: the engine's turn when it has the
// move (always while analysing), a command the search deferred, or the next
// line of input.
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/pending_changes.h"
#include "engine/xboard/main_loop.h"
#include "engine/xboard/protocol.h"
#include "engine/xboard/turn.h"

namespace {

// A deferred command acts on the real game: a ponder search that was armed
// but has not started yet gives way to it.
void HandlePendingCommand() {
  if (nEngineCommand == COMMAND_PONDER) CancelPonder();
  HandleCommand();
}

}  // namespace

void MainLoopCycle() {
  std::fflush(stdout);
  // A command put off while no search ran (analysis of a position that
  // cannot be played) acts before any search starts: a search would forget
  // the request to stop, and its input polls would overwrite the line.
  if (bCommandPending) HandlePendingCommand();
  if (nEngineMode == ENGINE_ANALYZING) nComputerSide = nSideToMove;
  // A position the engine cannot play is never searched.
  if (!bPositionInvalid && nComputerSide == nSideToMove) PlayEngineTurn();
  if (bCommandPending) HandlePendingCommand();
  // The command may have set up a playable position.
  const bool canPlay = !bPositionInvalid;
  const bool enginesTurn = canPlay && nComputerSide == nSideToMove;
  if ((canPlay && nEngineMode == ENGINE_ANALYZING) || enginesTurn) return;
  if (nEngineCommand == COMMAND_PONDER) CancelPonder();  // nothing left to ponder on: never spin on it
  // What waited for the search to end is applied before the engine waits.
  ApplyPendingOptions();
  LogPrint("waiting for input\n");
  ReadAndHandleCommand(1);
}

