// The command handler. It interprets one line of the xboard protocol in
// whatever mode the engine is in: between searches, or called from inside a
// running search when the search's input poll found a line. Commands that
// would change the searched position while a search runs ask it to stop and
// defer themselves; the main loop hands them back here once it has unwound.
// A word that is neither a command nor has a move's form is answered as an
// unknown command.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "book/book.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/opening_book.h"
#include "engine/startup.h"
#include "engine/timecontrol.h"
#include "engine/xboard/book_moves.h"
#include "engine/xboard/clock.h"
#include "engine/xboard/hint.h"
#include "engine/xboard/move_words.h"
#include "engine/xboard/options.h"
#include "engine/xboard/ping.h"
#include "engine/xboard/protocol.h"
#include "engine/xboard/settings.h"
#include "engine/xboard/turn.h"
#include "engine/xboard/variant.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

bool Idle() { return nEngineMode == ENGINE_IDLE; }
bool Analyzing() { return nEngineMode == ENGINE_ANALYZING; }
bool Searching() { return nEngineMode != ENGINE_IDLE; }  // thinking, pondering or analysing
bool ThinkingOrPondering() { return nEngineMode == ENGINE_THINKING || nEngineMode == ENGINE_PONDERING; }

void PromptUnlessAnalyzing() {
  if (!Analyzing()) PrintPrompt();
}

void Defer(int request) {
  nEngineCommand = request;
  bCommandPending = 1;
}

void Finished(const char* name) { LogPrint("< Finished %s\n", name); }

// Deeper counts would take years; the depth is also the recursion's.
constexpr int MAX_PERFT_DEPTH = 20;

// A move the engine does not take. A GUI knows a refusal only by a line
// that starts with "Illegal move"; the log keeps the engine's own wording.
void RefuseMove() {
  LogPrint("< Illegal move/command:%s\n", szCommand);
  std::printf("Illegal move: %s\n", szCommand);
  std::fflush(stdout);
}

// The common settings and the options come last, one feature a line.
void SendFeatures() {
  std::printf("feature done=0\n");
  std::printf("feature setboard=1 playother=1 draw=0\n");
  std::printf("feature sigint=0 sigterm=0 reuse=0 analyze=1\n");
  std::printf("feature variants=\"normal,fischerandom\"\n");
  std::printf("feature myname=\"%s\"\n", VERSION_STRING);
  std::printf("feature name=1\n");
  std::printf("feature ping=1\n");
  if (MAX_THREADS > 1) std::printf("feature smp=1\n");
  std::printf("feature memory=1\n");
  if (TABLEBASE_LIBRARY) std::printf("feature egt=\"gaviota\"\n");
  std::printf("feature exclude=1\n");
  SendOptionFeatures();
  std::printf("feature done=1\n");
  std::fflush(stdout);
}

void CommandProtover() {
  const char* p = CommandArguments();
  long long version = 0;
  if (!ReadInteger(p, version)) {
    std::printf("Error (protover needs a version number): protover\n");
  } else if (version == 2) {
    SendFeatures();
  }
  Finished("protover");
  PrintPrompt();
}

void CommandNew() {
  if (Searching() && !bCommandPending) {
    Defer(COMMAND_ABORT);
    return;
  }
  bChess960 = 0;  // normal chess, unless a variant command follows
  StartNewGame();
  bPositionInvalid = 0;
  nFischerInc = 0;
  nClockMs = -1;  // no clock in this game yet
  nXboardDepth = 0;
  nComputerSide = BLACK;
  bCommandPending = 0;
  PromptUnlessAnalyzing();
  Finished("new");
}

void CommandSetboard() {
  if (Searching() && !bCommandPending) {
    Defer(COMMAND_ABORT);
    return;
  }
  if (std::strlen(szInputLine) <= 10) {
    std::printf("Invalid command: %s\n", szCommand);
    PrintPrompt();
    bCommandPending = 0;
    return;
  }
  StartNewGame();
  int fullMove = 1;
  // A castling field is read as far as the placement allows it (a Chess960
  // field in normal chess names no right); anything else must be a position.
  const int parsed = ParseFen(CommandArguments(), GameBoard, nSideToMove, fullMove);
  const char* problem = parsed == 0 || parsed == FEN_BAD_CASTLING ? CheckPlayablePosition(GameBoard, nSideToMove)
                                                                  : "no FEN";
  if (problem) {
    // A position the engine cannot play: say so, and refuse moves and
    // searches until the next new or setboard.
    char text[INPUT_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s", szInputLine);
    text[std::strcspn(text, "\r\n")] = 0;
    Report("Error (illegal position): %s\n", text);
    NewGame(GameBoard);
    bPositionInvalid = 1;
  } else {
    bPositionInvalid = 0;
  }
  uStartSig = ComputeSignature(GameBoard, nSideToMove);
  SetSig(GameBoard, uStartSig);
  InCheckCell(GameBoard) = static_cast<u8>(InCheck(GameBoard, nSideToMove));
  nComputerSide = 0;
  PromptUnlessAnalyzing();
  Finished("setboard");
  bCommandPending = 0;
}

void CommandPerft() {
  if (!Idle()) {
    RefuseCommand();
    PrintPrompt();
    return;
  }
  const char* p = CommandArguments();
  long long depth = 0;
  if (!ReadInteger(p, depth) || depth < 1 || depth > MAX_PERFT_DEPTH) {
    std::printf("Error (perft needs a depth from 1 to %d): perft\n", MAX_PERFT_DEPTH);
    PrintPrompt();
    return;
  }
  Board board = GameBoard;
  const u32 start = GetTickCount();
  const uint64_t total = Perft(board, nSideToMove, static_cast<int>(depth));
  std::printf("perft %lld = %llu in time %ld\n", depth, static_cast<unsigned long long>(total),
              static_cast<long>(TicksSince(start)));
  PrintPrompt();
}

void CommandEval() {
  if (!Idle()) {
    RefuseCommand();
    PrintPrompt();
    return;
  }
  EvalState& state = MainThread.Eval;
  state.bPawnsChanged = 1;
  const bool fewPieces = PieceTotal(GameBoard) <= 5 && bTablebases;
  int value = 1;
  if (fewPieces) value = ProbeTablebase(GameBoard, nSideToMove, 0);
  const bool fromTablebase = fewPieces && value != 1;
  const int staticValue = Evaluate(state, GameBoard, nSideToMove, -INFINITE_SCORE, INFINITE_SCORE);
  if (!fromTablebase) value = staticValue;
  PositionToFen(GameBoard, nSideToMove, szInputLine);
  const u32 sig = ComputeSignature(GameBoard, nSideToMove);
  std::printf("static evaluation of %s = %d, sig = %08X\n", szInputLine, value, sig);
  LogPrint("static evaluation of %s = %d, sig = %08X\n", szInputLine, staticValue, sig);
  for (int i = nGameMove - 1; i >= 0; --i) LogPrint("\t%d = %08X\n", i, GameHistory[i].uSigAfter);
  PrintPrompt();
  Finished("eval");
}

void CommandExit() {
  if (!Analyzing()) QuitEngine();
  nEngineCommand = COMMAND_ABORT;
  nEngineMode = ENGINE_IDLE;
  nComputerSide = 0;
}

void CommandGo() {
  if (!Idle()) {
    RefuseCommand();
    PrintPrompt();
    return;
  }
  nComputerSide = nSideToMove;
  Finished("go");
}

// A thinking or pondering search stops and plays nothing. A predicted reply
// on the board goes first, so that what follows acts on the game's own
// position and side to move.
void StopForSideChange() {
  if (ThinkingOrPondering()) nEngineCommand = COMMAND_ABORT;
  TakeBackPonderReply();
}

// force, white, black and playother: change who plays what, stopping a
// thinking or pondering search first.
void CommandSides(const char* name) {
  if (Analyzing()) {
    RefuseCommand();
    PrintPrompt();
    return;
  }
  StopForSideChange();
  if (std::strcmp(name, "white") == 0) {
    nSideToMove = WHITE;
    nComputerSide = BLACK;
    ResetRootMoves();
  } else if (std::strcmp(name, "black") == 0) {
    nSideToMove = BLACK;
    nComputerSide = WHITE;
    ResetRootMoves();
  } else if (std::strcmp(name, "playother") == 0) {
    nComputerSide = nSideToMove ^ COLOR_MASK;
  } else {
    nComputerSide = 0;
  }
  PrintPrompt();
  Finished(name);
}

void CommandMoveNow() {
  if (nEngineMode == ENGINE_PONDERING || Analyzing()) {
    RefuseCommand();
    PrintPrompt();
    return;
  }
  if (nEngineMode == ENGINE_THINKING) nEngineCommand = COMMAND_MOVE_NOW;
  PrintPrompt();
  Finished("?");
}

void CommandUndo() {
  if (nGameMove == 0) {
    std::printf("No moves to undo!\n");
    PromptUnlessAnalyzing();
    return;
  }
  if (Searching() && !bCommandPending) {
    Defer(COMMAND_MOVE_NOW);
    return;
  }
  TakeBackMove();
  ResetRootMoves();
  nComputerSide = 0;
  PromptUnlessAnalyzing();
  Finished("undo");
  bCommandPending = 0;
}

// The user takes back a move of each side and goes on playing against the
// engine, which keeps its colour.
void CommandRemove() {
  const int realPlies = nGameMove - (bPonderReplyMade ? 1 : 0);
  if (realPlies < 2) {
    std::printf("No moves to undo!\n");
    PromptUnlessAnalyzing();
    return;
  }
  if (Searching() && !bCommandPending) {
    Defer(COMMAND_ABORT);
    return;
  }
  TakeBackMove();
  TakeBackMove();
  ResetRootMoves();
  PromptUnlessAnalyzing();
  Finished("remove");
  bCommandPending = 0;
}

void CommandPost(int post, const char* name) {
  if (Analyzing()) {
    RefuseCommand();
    PrintPrompt();
    return;
  }
  bPost = post;
  if (Idle()) PrintPrompt();
  Finished(name);
}

void CommandResult() {
  if (Analyzing()) {
    RefuseCommand();
    return;
  }
  StopForSideChange();
  nComputerSide = 0;
  PrintPrompt();
  Finished("result");
  if (bKibitz) std::printf("tellics kibitz Good Game!\n");
}

void CommandAnalyze() {
  // A ponder search works on the predicted reply, which the GUI never had:
  // it stops, and the analysis starts afresh on the game's position.
  if (nEngineMode == ENGINE_PONDERING) nEngineCommand = COMMAND_ABORT;
  TakeBackPonderReply();
  nEngineMode = ENGINE_ANALYZING;
  nThinkTime = -1;
  nPollMask = 32767;
  ClearHashTable();
  Finished("analyze");
}

void CommandUpdate() {
  if (Analyzing()) std::printf("update command not implemented\n");
  Finished(".");
}

void CommandFlag(int& flag, int value, const char* name) {
  flag = value;
  PrintPrompt();
  Finished(name);
}

void CommandIgnored() {
  LogPrint("< %s not supported\n", szCommand);
  if (nEngineMode != ENGINE_THINKING) PrintPrompt();
}

// The opponent's move arrived while the engine pondered on its prediction.
void PonderResult(const Move& move) {
  const bool hit = SameMove(move, mvPonder);
  if (!hit) {
    LogPrint("No Ponder hit!\n");
    nEngineCommand = COMMAND_MOVE_NOW;
    bCommandPending = 0;
    return;
  }
  LogPrint("Ponder hit!\n");
  if (bLimitStrength) {
    // At a chosen strength the move is searched at that strength, afresh:
    // the ponder search gives way as after a miss.
    nEngineCommand = COMMAND_MOVE_NOW;
    bCommandPending = 0;
    return;
  }
  nPonderTicks = GetTickCount() - nStartTicks;
  nEngineMode = ENGINE_THINKING;
  AllocateTime();
  LogBudget();
  Move book{};
  if (FindBookMove(GameBoard, nSideToMove, book)) {
    nEngineCommand = COMMAND_ABORT;
    bBookMove = 1;
  }
}

void CommandMove() {
  LogPrint("In move handling with %s\n", szCommand);
  if (nEngineMode == ENGINE_THINKING) {
    // The opponent's move is not expected while the engine thinks.
    LogPrint("%s command not handled while engine is thinking\n", szCommand);
    RefuseMove();
    return;
  }
  if (Analyzing() && !bCommandPending) {
    nComputerSide = 0;
    Defer(COMMAND_MOVE_NOW);
    return;
  }
  LogPrint("We just got a move -- nSideToMove = %d, nEngineMode == %d, nEngineCommand = %d\n", nSideToMove,
           nEngineMode.load(), nEngineCommand.load());
  const bool pondering = nEngineMode == ENGINE_PONDERING;
  if (pondering && bPonderReplyMade) {
    LogPrint("Backing out the pondering move\n");
    TakeBackMove();
    bPonderReplyMade = 0;
  }
  Move move{};
  if (bPositionInvalid || !FindMoveByText(GameBoard, nSideToMove, szCommand, move)) {
    RefuseMove();
    // While pondering the prediction is off the board by now: stop the
    // ponder search so that it can never play on a stale position.
    if (pondering) nEngineCommand = COMMAND_MOVE_NOW;
    if (!pondering && !Analyzing()) PrintPrompt();
    bCommandPending = 0;
    return;
  }
  RecordMove(move);
  ResetRootMoves();
  char text[16];
  LogPrint("< move accepted: %s, nFifty=%d\n", MoveToText(text, move, 0), Fifty(GameBoard));
  LogPrint("pieces = %d, twWhite = %d, twBlack = %d\n", PieceTotal(GameBoard), Material(GameBoard, 0),
           Material(GameBoard, 1));
  AnnounceGameDraw();
  if (pondering) {
    PonderResult(move);
    if (nEngineMode == ENGINE_PONDERING) return;  // a miss: no prompt
  }
  if (nEngineMode != ENGINE_PONDERING && !Analyzing()) PrintPrompt();
  bCommandPending = 0;
}

// A word that is no command and has no move's form.
void CommandUnknown() {
  Report("Error (unknown command): %s\n", szCommand);
  if (Idle()) PrintPrompt();
}

}  // namespace

void PrintPrompt() {
  if (bXboard) return;
  std::printf("> ");
  std::fflush(stdout);
}

void RefuseCommand() {
  const char* mode = Analyzing() ? "analyzing" : "thinking";
  LogPrint("%s command not handled while engine is %s\n", szCommand, mode);
  std::printf("%s command not handled while engine is %s\n", szCommand, mode);
  std::fflush(stdout);
}

void RefuseCommandLine(const char* reason) {
  char line[INPUT_LINE_SIZE];
  CopyTrimmed(szInputLine, line, sizeof line);
  Report("Error (%s): %s\n", reason, line);
}

const char* CommandArguments() {
  const char* p = szInputLine;
  while (*p == ' ' || *p == '\t') ++p;
  p += std::strlen(szCommand);
  if (*p == ' ' || *p == '\t') ++p;
  return p;
}

void CommandDone(const char* name) {
  if (Idle()) PrintPrompt();
  Finished(name);
}

void RestartAnalysis() {
  if (!Analyzing() || bPositionInvalid || nEngineCommand == COMMAND_ABORT) return;
  nEngineCommand = COMMAND_MOVE_NOW;
}

void HandleCommand() {
  LogPrint("Handling Command %s\n", szCommand);
  const char* c = szCommand;
  auto is = [c](const char* keyword) { return std::strcmp(c, keyword) == 0; };
  if (is("protover")) CommandProtover();
  else if (is("xboard")) bXboard = 1;
  else if (is("new")) CommandNew();
  else if (is("setboard") || is("loadfen")) CommandSetboard();
  else if (is("perft")) CommandPerft();
  else if (is("eval")) CommandEval();
  else if (is("quit")) QuitEngine();
  else if (is("exit")) CommandExit();
  else if (is("go")) CommandGo();
  else if (is("force") || is("white") || is("black") || is("playother")) CommandSides(c);
  else if (is("?")) CommandMoveNow();
  else if (is("hint")) CommandHint();
  else if (is("bk")) CommandBook();
  else if (is("st")) HandleMoveTime();
  else if (is("sd")) HandleDepth();
  else if (is("level")) HandleLevel();
  else if (is("time")) HandleTime();
  else if (is("undo")) CommandUndo();
  else if (is("post")) CommandPost(1, "post");
  else if (is("nopost")) CommandPost(0, "nopost");
  else if (is("result")) CommandResult();
  else if (is("analyze")) CommandAnalyze();
  else if (is(".")) CommandUpdate();
  else if (is("hard")) CommandFlag(bPonder, 1, "hard");
  else if (is("easy")) CommandFlag(bPonder, 0, "easy");
  else if (is("computer")) CommandFlag(bComputerOpponent, 1, "computer");
  else if (is("otim")) HandleOpponentTime();
  else if (is("remove")) CommandRemove();
  else if (is("memory")) CommandMemory();
  else if (is("cores")) CommandCores();
  else if (is("egtpath")) CommandEgtPath();
  else if (is("option")) CommandOption();
  else if (is("exclude")) CommandExclude(1);
  else if (is("include")) CommandExclude(0);
  else if (is("variant")) CommandVariant();
  else if (is("ping")) CommandPing();
  else if (is("random") || is("accepted") || is("rejected") ||
           is("usermove") || is("name") || is("ics") || is("pause") || is("resume") ||
           is("rating") || is("edit")) CommandIgnored();
  else if (IsMoveWord(c)) CommandMove();
  else CommandUnknown();
}
