// Start-up and the main loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "engine/engine.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

std::atomic<int> nEngineMode = ENGINE_IDLE;
std::atomic<int> nEngineCommand = COMMAND_NONE;
int bCommandPending = 0;
u8 nComputerSide = 0;
int bPost = 1;
int bPonder = 0;
int bXboard = 0;
int bKibitz = 0;
int bLogging = 0;
int bComputerOpponent = 0;
int bUci = 0;
int bBookMove = 0;
thread_local constinit Move mvBest{};
Move mvPonder;
int nLastScore = 0;
u32 nStartTicks = 0;
u32 nPonderTicks = 0;
int nIterDepth = 1;
thread_local constinit u32 nNodes = 0;

// The engine state as it is before the settings file is read; tests use it
// to start every case from the same place.
void ResetEngineState() {
  nEngineMode = ENGINE_IDLE;
  nEngineCommand = COMMAND_NONE;
  bCommandPending = 0;
  nComputerSide = 0;
  bPost = 1;
  bPonder = 0;
  bXboard = 0;
  bKibitz = 0;
  bLogging = 0;
  bComputerOpponent = 0;
  bBookMove = 0;
  bPositionInvalid = 0;
  bPonderReplyMade = 0;
  mvBest = Move{};
  mvPonder = Move{};
  nLastScore = 0;
  nStartTicks = nPonderTicks = 0;
  nIterDepth = 1;
  nNodes = 0;
  nLevelMoves = nFischerInc = nTimeLeft = nMovesToGo = 0;
  nThinkTime = 1000;
  nPollMask = 8191;
  nClockMs = -1;
  nHardLimit = 0;
  nMoveOverhead = DEFAULT_MOVE_OVERHEAD;
  nThreads = 1;
  nMultiPV = 1;
  bOwnBook = 1;
  ExcludedRootMoves.nCount = 0;
  szInputLine[0] = szCommand[0] = 0;
  bChess960 = 0;
}

void StartEngine() {
  PrepareOutput();
  bKibitz = 0;
  bLogging = 0;
  FindDataFolder();
  ReadIniFile();
  ChooseTablebaseFolder();
  if (bLogging) OpenLogFile();
  bPost = 1;
  bPonder = 0;
  bXboard = 0;
  nThinkTime = 1000;
  nPollMask = 8191;

  std::printf("\n");
  std::printf("----------------------------------\n");
  std::printf("- %s - %-12s -\n", VERSION_STRING, BUILD_DATE);
  std::printf("%s", BITNESS_LINE);
  std::printf("----------------------------------\n\n");
  std::printf("feature done=0\n\n");
  std::fflush(stdout);

  ReportHashTableSize();
  if (!AllocHashTable()) {
    std::printf("Unable to allocate hash table...exiting\n");
    std::fflush(stdout);
    std::exit(0);
  }
  FindBookFiles();
  LoadBook();
  StartTablebases();
  StartNewGame();
  bCommandPending = 0;
  nEngineMode = ENGINE_IDLE;
  nEngineCommand = COMMAND_NONE;
  SetUpConsole();
  PrintPrompt();
}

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

void MainLoop() {
  for (;;) {
    if (bUci) {
      UciLoopCycle();
    } else {
      MainLoopCycle();
    }
  }
}
