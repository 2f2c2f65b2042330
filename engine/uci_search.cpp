// "go" in UCI: the limits the GUI gives, the search itself (the engine's own,
// with its clock, book and tablebases), its info lines and the bestmove.
// A search with "infinite" or "ponder" never ends on its own: bestmove
// waits for stop, or for ponderhit and then the clock.
#include <climits>
#include <cstring>

#include "book/book.h"
#include "engine/engine.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

constexpr int BOOK_PLY_LIMIT = 60;
constexpr long long MAX_CLOCK_MS = 1000000000;  // beyond eleven days nothing changes
constexpr int INCREMENT_FACTOR = 900;           // the increment is credited at nine tenths
constexpr int INFO_LINE_SIZE = 1024;

struct GoRequest {
  bool bInfinite;
  bool bPonder;
  long long nTime[2];  // the clocks, White's and Black's; -1: not given
  long long nInc[2];
  long long nMovesToGo;
  long long nDepth;
  long long nNodes;
  long long nMoveTime;  // -1: not given
};

GoRequest Request;
bool bRequested = false;
bool bStopRequested = false;

// The value after a keyword; false, with a message, when none stands there.
bool ReadValue(const char*& p, const char* keyword, long long& value) {
  if (ReadInteger(p, value)) return true;
  std::printf("info string go: %s needs a number, ignored\n", keyword);
  char skipped[INPUT_LINE_SIZE];
  ReadWord(p, skipped, sizeof skipped);
  return false;
}

long long ClampClock(long long ms) { return ms < 0 ? 0 : (ms > MAX_CLOCK_MS ? MAX_CLOCK_MS : ms); }

void ParseGo(const char* p, GoRequest& go) {
  go = GoRequest{false, false, {-1, -1}, {0, 0}, 0, 0, 0, -1};
  char word[INPUT_LINE_SIZE];
  while (ReadWord(p, word, sizeof word)) {
    long long value = 0;
    auto is = [&word](const char* keyword) { return std::strcmp(word, keyword) == 0; };
    if (is("infinite")) {
      go.bInfinite = true;
    } else if (is("ponder")) {
      go.bPonder = true;
    } else if (is("wtime") || is("btime")) {
      if (ReadValue(p, word, value)) go.nTime[is("wtime") ? 0 : 1] = ClampClock(value);
    } else if (is("winc") || is("binc")) {
      if (ReadValue(p, word, value)) go.nInc[is("winc") ? 0 : 1] = ClampClock(value);
    } else if (is("movestogo")) {
      if (ReadValue(p, word, value)) go.nMovesToGo = value < 0 ? 0 : (value > 10000 ? 10000 : value);
    } else if (is("depth")) {
      if (ReadValue(p, word, value)) go.nDepth = value < 1 ? 1 : value;
    } else if (is("mate")) {
      if (ReadValue(p, word, value)) go.nDepth = value < 1 ? 1 : 2 * value;  // mate in n is 2n - 1 plies
    } else if (is("nodes")) {
      if (ReadValue(p, word, value)) go.nNodes = value < 1 ? 1 : value;
    } else if (is("movetime")) {
      if (ReadValue(p, word, value)) go.nMoveTime = ClampClock(value);
    } else if (is("searchmoves")) {
      // Every root move is searched; the list of moves that follows is read
      // past as unknown words.
    } else if (bUciDebug) {
      std::printf("info string go: %s ignored\n", word);
    }
  }
}

// Limits of this search: depth, nodes and the clock of the side to move. No
// clock and no move time: only stop, the depth or the node count ends it.
void SetLimits(const GoRequest& go) {
  nDepthLimit = go.nDepth > 0 && go.nDepth < MAX_PLY ? static_cast<int>(go.nDepth) : MAX_PLY;
  nNodeLimit = go.nNodes > 0 ? static_cast<u32>(go.nNodes < UINT_MAX ? go.nNodes : UINT_MAX) : 0;
  const int side = nSideToMove == WHITE ? 0 : 1;
  if (go.nMoveTime >= 0) {
    SetMoveTime(static_cast<int>(go.nMoveTime));
  } else if (go.nTime[side] >= 0) {
    const int increment = static_cast<int>(go.nInc[side] * INCREMENT_FACTOR / 1000);
    SetBudget(static_cast<int>(go.nTime[side]), increment, static_cast<int>(go.nMovesToGo));
  } else {
    SetNoTimeLimit();
  }
  if (go.bInfinite) nPollMask = PollMaskForBudget(INT_MAX);
  if (bUciDebug) {
    std::printf("info string budget %d ms, hard limit %d ms, depth %d, nodes %u\n", nThinkTime, nHardLimit,
                nDepthLimit, nNodeLimit);
  }
}

void ClearLimits() {
  nDepthLimit = MAX_PLY;
  nNodeLimit = 0;
  nEngineMode = ENGINE_IDLE;
  nEngineCommand = COMMAND_NONE;
}

bool TryBookMove(const GoRequest& go) {
  if (!bOwnBook || go.bInfinite || go.bPonder || nGameMove >= BOOK_PLY_LIMIT) return false;
  PositionToFen(GameBoard, nSideToMove, szBookKey);
  ProbeBook();
  if (!szBookFrom[0]) return false;
  char text[8];
  std::snprintf(text, sizeof text, "%c%c%c%c", szBookFrom[0] | 0x20, szBookFrom[1], szBookTo[0] | 0x20, szBookTo[1]);
  Move move{};
  if (!FindMoveByText(GameBoard, nSideToMove, text, move)) return false;
  char shown[16];
  std::printf("info string book move %s\n", UciMoveText(shown, move));
  std::printf("bestmove %s\n", shown);
  return true;
}

// Infinite and ponder searches hold their bestmove until the GUI says stop,
// or ponderhit turns the search into the engine's own.
void WaitForStop() {
  while (!bStopRequested && nEngineMode != ENGINE_THINKING && !bCommandPending) ReadAndHandleCommand(1);
}

// The reply to ponder on: the line's second move, when it is legal after the
// first.
bool PonderMove(const Move& best, Move& reply) {
  Move predicted{};
  if (!SameMove(best, RootPV.aMoves[0]) || !PredictedReply(predicted)) return false;
  Board board = GameBoard;
  Move made = best;
  MakeMove(made, board);
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(board, list, count, nSideToMove ^ COLOR_MASK, 0);
  for (int i = 0; i < count; ++i) {
    if (SameMove(list[i], predicted)) {
      reply = list[i];
      return true;
    }
  }
  return false;
}

void SendBestMove(int score) {
  Move best{};
  if (!ChooseMoveToSend(best)) {
    std::printf("bestmove 0000\n");
    return;
  }
  if (score != NO_SCORE && score != INFINITE_SCORE && score != -INFINITE_SCORE && RootPV.nCount > 0 &&
      SameMove(best, RootPV.aMoves[0])) {
    PrintUciInfo(score, "");
  }
  if (nTbHits) std::printf("info string tablebase hits %u\n", nTbHits);
  char text[16], reply[16];
  Move predicted{};
  if (PonderMove(best, predicted)) {
    std::printf("bestmove %s ponder %s\n", UciMoveText(text, best), UciMoveText(reply, predicted));
  } else {
    std::printf("bestmove %s\n", UciMoveText(text, best));
  }
}

}  // namespace

char* UciMoveText(char* buffer, const Move& move) {
  if ((move.wFlags & MF_CASTLE) && IsChess960Board(GameBoard)) {
    // Chess960 castling: the king's move onto its own rook.
    SquareToText(move.sqFrom, buffer);
    SquareToText(static_cast<u8>(CastlingRookSquare(GameBoard, move)), buffer + 2);
    return buffer;
  }
  MoveToText(buffer, move, 0);
  for (char* p = buffer; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  return buffer;
}

void RequestUciSearch(const char* text) {
  ParseGo(text, Request);
  bRequested = true;
}

int UciSearchRequested() { return bRequested; }

void StopUciSearch() {
  bStopRequested = true;
  if (nEngineMode != ENGINE_IDLE && nEngineCommand != COMMAND_ABORT) nEngineCommand = COMMAND_MOVE_NOW;
}

void RunUciSearch() {
  bRequested = false;
  bStopRequested = false;
  ApplyPendingOptions();
  const GoRequest go = Request;
  if (bPositionInvalid) {
    std::printf("info string no valid position to search\n");
    nEngineMode = go.bInfinite ? ENGINE_ANALYZING : (go.bPonder ? ENGINE_PONDERING : ENGINE_IDLE);
    if (nEngineMode != ENGINE_IDLE) WaitForStop();
    std::printf("bestmove 0000\n");
    ClearLimits();
    return;
  }
  SetLimits(go);
  if (TryBookMove(go)) {
    ClearLimits();
    return;
  }
  nEngineMode = go.bInfinite ? ENGINE_ANALYZING : ENGINE_IDLE;
  nEngineCommand = go.bPonder ? COMMAND_PONDER : COMMAND_NONE;
  const int score = Think();
  if ((nEngineMode == ENGINE_ANALYZING || nEngineMode == ENGINE_PONDERING) && !bStopRequested) WaitForStop();
  SendBestMove(score);
  ClearLimits();
}

void PrintUciInfo(int score, const char* mark) {
  // Root lines that only bound the score (a fail high or low) are not shown:
  // the search goes on to find the score itself.
  if (*mark) return;
  const u32 ms = TicksSince(nStartTicks);
  int depth = nIterDepth < nDepthLimit ? nIterDepth : nDepthLimit;
  if (depth < 1) depth = 1;
  char line[INFO_LINE_SIZE];
  int length = std::snprintf(line, sizeof line, "info depth %d seldepth %d score ", depth,
                             nSelDepth > depth ? nSelDepth : depth);
  if (score > MATE_BOUND) {
    length += std::snprintf(line + length, sizeof line - length, "mate %d", (MATE_SCORE - score + 1) / 2);
  } else if (score < -MATE_BOUND) {
    length += std::snprintf(line + length, sizeof line - length, "mate -%d", (MATE_SCORE + score) / 2);
  } else {
    length += std::snprintf(line + length, sizeof line - length, "cp %d", score);
  }
  const unsigned long long nps = static_cast<unsigned long long>(nNodes) * 1000 / (ms ? ms : 1);
  length += std::snprintf(line + length, sizeof line - length, " nodes %u nps %llu time %u hashfull %d pv", nNodes,
                          nps, ms, HashFullPermille());
  for (int i = 0; i < RootPV.nCount && length < INFO_LINE_SIZE - 16; ++i) {
    char text[16];
    length += std::snprintf(line + length, sizeof line - length, " %s", UciMoveText(text, RootPV.aMoves[i]));
  }
  std::printf("%s\n", line);
  LogPrint("%s\n", line);
}
