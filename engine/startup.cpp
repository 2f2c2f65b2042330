// Start-up and the main loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "book/book_check.h"
#include "engine/console.h"
#include "engine/datafiles.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/inifile.h"
#include "engine/log.h"
#include "engine/options.h"
#include "engine/pending_changes.h"
#include "engine/startup.h"
#include "engine/tablebase_start.h"
#include "engine/timecontrol.h"
#include "engine/uci/protocol.h"
#include "engine/xboard/main_loop.h"
#include "engine/xboard/protocol.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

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
  mvPonder = Move{};
  nLastScore = 0;
  nStartTicks = nPonderTicks = 0;
  nIterDepth = 1;
  ResetSearchThread(MainThread, 0);
  nLevelMoves = nLevelBaseMs = nFischerInc = nTimeLeft = nMovesToGo = 0;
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

namespace {

// A book file that is there but damaged or of another kind is named, with
// what is wrong; the book goes on with what it can read of it.
void ReportBookFileProblems() {
  BookFileProblem problems[BOOK_FILES];
  const int count = CheckBookFiles(problems);
  for (int i = 0; i < count; ++i) Report("Error (%s): %s\n", problems[i].szText, problems[i].szFile);
}

}  // namespace

void StartEngine() {
  PrepareOutput();
  // Every process draws its own levels' choices: a new game at a level is
  // not the last one again.
  SeedStrength(SystemRandomSeed());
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
  if (!MakeFirstHashTable()) {
    std::printf("Unable to allocate hash table...exiting\n");
    std::fflush(stdout);
    std::exit(0);
  }
  PrepareHelperThreads();
  FindBookFiles();
  LoadBook();
  ReportBookFileProblems();
  StartTablebases();
  StartNewGame();
  bCommandPending = 0;
  nEngineMode = ENGINE_IDLE;
  nEngineCommand = COMMAND_NONE;
  SetUpConsole();
  PrintPrompt();
}

// Handles commands one by one until one ends the wait, so in xboard mode the message appears again
// after each command that does not.
void WaitAtDepthLimit() {
  while (nEngineCommand != COMMAND_MOVE_NOW && nEngineCommand != COMMAND_ABORT && nEngineMode != ENGINE_THINKING &&
         !bCommandPending) {
    if (!bUci) Report("<max search depth reached ... waiting for command>\n");
    ReadAndHandleCommand(1);
  }
}

void QuitEngine() {
  // Helpers end before the table is freed, so none can still be using it.
  EndHelperThreads();
  FreeHashTable();
  if (bLogging) CloseLogFile();
  StopTablebases();
  std::fflush(stdout);
  std::exit(0);
}

void MainLoop() {
  for (;;) {
    // Tested on every cycle because DispatchCommand may set bUci during an xboard cycle; the next
    // cycle is then a UCI one.
    if (bUci) {
      UciLoopCycle();
    } else {
      MainLoopCycle();
    }
  }
}
