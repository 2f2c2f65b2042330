// The UCI dialogue: the commands a UCI GUI or match runner sends, in whatever
// state the engine is. Between searches they act at once; during a search
// (read at the search's input poll) only isready, stop, ponderhit, debug,
// setoption and quit act, and a command that needs the engine idle stops the
// search and waits until it has unwound.
#include <cstring>
#include <strings.h>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/pending_changes.h"
#include "engine/startup.h"
#include "engine/uci/options.h"
#include "engine/uci/position.h"
#include "engine/uci/protocol.h"
#include "engine/uci/search.h"
#include "search/search.h"

int bUciDebug = 0;

namespace {

constexpr const char* AUTHOR = "the Tharlen developers";

bool Searching() { return nEngineMode != ENGINE_IDLE; }

bool Is(const char* word, const char* keyword) { return std::strcmp(word, keyword) == 0; }

// A command that needs the engine idle: the running search stops, the GUI
// gets its bestmove, and the line is handled again once the search is over.
bool DeferWhileSearching() {
  if (!Searching() || bCommandPending) return false;
  StopUciSearch();
  bCommandPending = 1;
  return true;
}

// A search running at quit ends as a stop ends it, its bestmove the one the
// GUI would have got, and the engine leaves once it has unwound.
void CommandQuit() {
  if (DeferWhileSearching()) return;
  QuitEngine();
}

void CommandUci() {
  SendLine("id name %s", VERSION_STRING);
  SendLine("id author %s", AUTHOR);
  PrintUciOptions();
  SendLine("uciok");
}

void CommandIsReady() {
  if (!Searching()) SettleForGui();
  SendLine("readyok");
}

void CommandNewGame() {
  if (DeferWhileSearching()) return;
  StartNewGame();
  bPositionInvalid = 0;
  bCommandPending = 0;
}

void CommandPosition(const char* text) {
  if (DeferWhileSearching()) return;
  SetUciPosition(text);
  bCommandPending = 0;
}

void CommandGo(const char* text) {
  if (DeferWhileSearching()) return;
  RequestUciSearch(text);
  bCommandPending = 0;
}

void CommandStop() {
  if (Searching()) StopUciSearch();
}

// The opponent played the move the engine pondered on: the same search goes
// on, under the clock from now on.
void CommandPonderHit() {
  if (nEngineMode != ENGINE_PONDERING) return;
  // At a chosen strength the move is searched at that strength, afresh.
  if (bLimitStrength && !bAnalysisRequest) {
    RestartPonderHitAtStrength();
    return;
  }
  nPonderTicks = TicksSince(nStartTicks);
  nEngineMode = ENGINE_THINKING;
}

void CommandDebug(const char* text) {
  char word[INPUT_LINE_SIZE];
  if (!ReadWord(text, word, sizeof word)) {
    bUciDebug = !bUciDebug;
  } else if (Is(word, "on")) {
    bUciDebug = 1;
  } else if (Is(word, "off")) {
    bUciDebug = 0;
  }
}

// Acts on the command word just read; false when it is no UCI command.
bool HandleUciWord(const char* word, const char* rest) {
  if (Is(word, "uci")) CommandUci();
  else if (Is(word, "isready")) CommandIsReady();
  else if (Is(word, "ucinewgame")) CommandNewGame();
  else if (Is(word, "position")) CommandPosition(rest);
  else if (Is(word, "go")) CommandGo(rest);
  else if (Is(word, "stop")) CommandStop();
  else if (Is(word, "ponderhit")) CommandPonderHit();
  else if (Is(word, "setoption")) SetUciOption(rest);
  else if (Is(word, "debug")) CommandDebug(rest);
  else if (Is(word, "register")) {
    // Nothing to register.
  } else if (Is(word, "quit")) CommandQuit();
  else return false;
  return true;
}

}  // namespace

void HandleUciCommand() {
  LogPrint("Handling Command %s\n", szCommand);
  // A word the engine does not know is skipped, and the rest of the line is
  // read as a command: "joho debug on" turns debugging on.
  const char* p = szInputLine;
  char word[INPUT_LINE_SIZE];
  while (ReadWord(p, word, sizeof word)) {
    if (HandleUciWord(word, p)) return;
    if (bUciDebug) SendLine("info string unknown command %s", word);
  }
  bCommandPending = 0;
}

void UciLoopCycle() {
  std::fflush(stdout);
  if (UciSearchRequested()) RunUciSearch();
  if (bCommandPending) {
    HandleUciCommand();
    return;
  }
  ReadAndHandleCommand(1);
}
