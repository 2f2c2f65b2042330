// "go" in UCI: the limits the GUI gives, the search itself (the engine's own,
// with its clock, book and tablebases), its info lines and the bestmove.
// A search with "infinite" or "ponder" never ends on its own: bestmove
// waits for stop, or for ponderhit and then the clock. "searchmoves" limits
// that one search to the moves listed.
#include <algorithm>
#include <climits>
#include <cstring>

#include "book/book.h"
#include "engine/best_move.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/opening_book.h"
#include "engine/options.h"
#include "engine/pending_changes.h"
#include "engine/timecontrol.h"
#include "engine/uci/position.h"
#include "engine/uci/protocol.h"
#include "engine/uci/search.h"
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
  bool bClock;           // some clock field was given: a clock, an increment or the moves to go
  bool bGameClock;       // a player's clock was given (wtime, btime): the GUI plays a game
  bool bLimited;         // a depth, a node count, a mate or a move time was given
  MoveList SearchMoves;  // the legal moves of searchmoves; none: every move
};

// The words of go that end the list after searchmoves.
constexpr const char* GoKeywords[] = {"searchmoves", "ponder", "wtime", "btime", "winc", "binc",
                                      "movestogo", "depth", "nodes", "mate", "movetime", "infinite"};

GoRequest Request;
bool bRequested = false;
bool bStopRequested = false;
// A ponder hit at a chosen strength: the ponder search, at full strength,
// gives way to a search of the engine's own move at that strength.
bool bPonderHitRestart = false;

// The value after a keyword; false, with a message, when none stands there.
bool ReadValue(const char*& p, const char* keyword, long long& value) {
  if (ReadInteger(p, value)) return true;
  SendLine("info string go: %s needs a number, ignored", keyword);
  char skipped[INPUT_LINE_SIZE];
  ReadWord(p, skipped, sizeof skipped);
  return false;
}

long long ClampClock(long long ms) { return ms < 0 ? 0 : (ms > MAX_CLOCK_MS ? MAX_CLOCK_MS : ms); }

bool IsGoKeyword(const char* word) {
  for (const char* keyword : GoKeywords) {
    if (std::strcmp(word, keyword) == 0) return true;
  }
  return false;
}

// The moves after searchmoves, up to the next keyword: the legal ones are
// kept, the others skipped with a message. A list without a legal move
// limits nothing.
void ReadSearchMoves(const char*& p, MoveList& moves) {
  char word[INPUT_LINE_SIZE];
  for (const char* q = p; ReadWord(q, word, sizeof word) && !IsGoKeyword(word); p = q) {
    Move move{};
    if (!FindUciMove(word, move)) {
      SendLine("info string go: searchmoves %s is no legal move, skipped", word);
    } else if (moves.nCount < MAX_MOVES) {
      moves.aMoves[moves.nCount++] = move;
    }
  }
  if (moves.nCount == 0) SendLine("info string go: searchmoves names no legal move, every move is searched");
}

void ParseGo(const char* p, GoRequest& go) {
  go = GoRequest{false, false, {-1, -1}, {0, 0}, 0, 0, 0, -1, false, false, false, {}};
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
      go.bClock = go.bGameClock = true;
    } else if (is("winc") || is("binc")) {
      if (ReadValue(p, word, value)) go.nInc[is("winc") ? 0 : 1] = ClampClock(value);
      go.bClock = true;
    } else if (is("movestogo")) {
      if (ReadValue(p, word, value)) go.nMovesToGo = value < 0 ? 0 : (value > 10000 ? 10000 : value);
      go.bClock = true;
    } else if (is("depth")) {
      if (ReadValue(p, word, value)) go.nDepth = value < 1 ? 1 : value;
      go.bLimited = true;
    } else if (is("mate")) {
      if (ReadValue(p, word, value)) go.nDepth = value < 1 ? 1 : 2 * value;  // mate in n is 2n - 1 plies
      go.bLimited = true;
    } else if (is("nodes")) {
      if (ReadValue(p, word, value)) go.nNodes = value < 1 ? 1 : value;
      go.bLimited = true;
    } else if (is("movetime")) {
      if (ReadValue(p, word, value)) go.nMoveTime = ClampClock(value);
      go.bLimited = true;
    } else if (is("searchmoves")) {
      ReadSearchMoves(p, go.SearchMoves);
    } else if (bUciDebug) {
      SendLine("info string go: %s ignored", word);
    }
  }
}

// Limits of this search: depth, nodes and the clock of the side to move. A
// clock given for the other side only leaves this side an empty one; no
// clock field and no move time: only stop, the depth or the node count ends
// the search.
void SetLimits(const GoRequest& go) {
  nDepthLimit = go.nDepth > 0 && go.nDepth < MAX_PLY ? static_cast<int>(go.nDepth) : MAX_PLY;
  MainThread.nNodeLimit = go.nNodes > 0 ? static_cast<u32>(go.nNodes < UINT_MAX ? go.nNodes : UINT_MAX) : 0;
  const int side = nSideToMove == WHITE ? 0 : 1;
  if (go.nMoveTime >= 0) {
    SetMoveTime(static_cast<int>(go.nMoveTime));
  } else if (go.bClock) {
    const int increment = static_cast<int>(go.nInc[side] * INCREMENT_FACTOR / 1000);
    const long long clock = go.nTime[side] >= 0 ? go.nTime[side] : 0;
    SetBudget(static_cast<int>(clock), increment, static_cast<int>(go.nMovesToGo));
  } else {
    SetNoTimeLimit();
  }
  if (go.bInfinite) nPollMask = PollMaskForBudget(INT_MAX);
  // Only a game's clock asks for the engine's own move; a depth, a node
  // count, a mate, a move time or no limit at all asks for analysis.
  bAnalysisRequest = !go.bGameClock || go.bInfinite;
  if (bUciDebug) {
    SendLine("info string budget %d ms, hard limit %d ms, depth %d, nodes %u", nThinkTime, nHardLimit,
                nDepthLimit, MainThread.nNodeLimit);
  }
}

void ClearLimits() {
  bAnalysisRequest = 0;
  nDepthLimit = MAX_PLY;
  MainThread.nNodeLimit = 0;
  nEngineMode = ENGINE_IDLE;
  nEngineCommand = COMMAND_NONE;
  ExcludedRootMoves.nCount = 0;
}

// The book answers only a game played on the clock: a GUI that asks for an
// endless search, a depth, a node count, a mate or a fixed time analyses
// the position and wants its lines.
bool TryBookMove(const GoRequest& go) {
  if (!bOwnBook || !go.bGameClock || go.bLimited || go.bInfinite || go.bPonder || nGameMove >= BOOK_PLY_LIMIT) {
    return false;
  }
  Move move{};
  if (!FindBookMove(GameBoard, nSideToMove, move) || RootMoveExcluded(move)) return false;
  char shown[16];
  SendLine("info string book move %s", UciMoveText(shown, move));
  SendLine("bestmove %s", shown);
  return true;
}

// Infinite and ponder searches hold their bestmove until the GUI says stop,
// or ponderhit turns the search into the engine's own.
void WaitForStop() {
  while (!bStopRequested && nEngineMode != ENGINE_THINKING && !bCommandPending) ReadAndHandleCommand(1);
}

// The reply to ponder on: the line's second move, when it is legal after the
// first.
bool PonderMove(const Move& best, const Line& pv, Move& reply) {
  if (pv.nCount < 2 || !SameMove(best, pv.aMoves[0])) return false;
  const Move predicted = pv.aMoves[1];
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

// The line last printed, so that the final report is not printed twice.
SearchResult LastPrinted{};

bool SameLine(const Line& a, const Line& b) {
  if (a.nCount != b.nCount) return false;
  for (int i = 0; i < a.nCount; ++i) {
    if (!SameMove(a.aMoves[i], b.aMoves[i])) return false;
  }
  return true;
}

bool AlreadyPrinted(const SearchResult& result) {
  return LastPrinted.nDepth == result.nDepth && LastPrinted.nScore == result.nScore &&
         LastPrinted.nBound == result.nBound && SameLine(LastPrinted.pv, result.pv);
}

// An info line; `rank` is the line's place among several (0: one line only).
void PrintInfoLine(const SearchResult& result, int rank) {
  const u32 ms = TicksSince(nStartTicks);
  const int depth = result.nDepth;
  const int score = result.nScore;
  char line[INFO_LINE_SIZE];
  // The deepest ply any thread has reached.
  const int seldepth = std::max({result.nSelDepth, depth, HelperSelDepth()});
  int length = std::snprintf(line, sizeof line, "info depth %d seldepth %d ", depth, seldepth);
  if (rank) length += std::snprintf(line + length, sizeof line - length, "multipv %d ", rank);
  length += std::snprintf(line + length, sizeof line - length, "score ");
  if (score >= MATE_SHOWN) {
    length += std::snprintf(line + length, sizeof line - length, "mate %d", MateInMoves(score));
  } else if (score <= -MATE_SHOWN) {
    length += std::snprintf(line + length, sizeof line - length, "mate -%d", -MateInMoves(score));
  } else {
    length += std::snprintf(line + length, sizeof line - length, "cp %d", score);
  }
  if (result.nBound == BOUND_LOWER) length += std::snprintf(line + length, sizeof line - length, " lowerbound");
  if (result.nBound == BOUND_UPPER) length += std::snprintf(line + length, sizeof line - length, " upperbound");
  const unsigned long long nodes = SearchedNodes();
  const unsigned long long nps = nodes * 1000 / (ms ? ms : 1);
  length += std::snprintf(line + length, sizeof line - length, " nodes %llu nps %llu time %u hashfull %d pv", nodes,
                          nps, ms, HashFullPermille());
  for (int i = 0; i < result.pv.nCount && length < INFO_LINE_SIZE - 16; ++i) {
    char text[16];
    length += std::snprintf(line + length, sizeof line - length, " %s", UciMoveText(text, result.pv.aMoves[i]));
  }
  SendLine("%s", line);
  if (rank <= 1) LastPrinted = result;
}

// The final report: the result the move comes from, unless the last line
// printed already showed it; then the move, with the line's second move to
// ponder on.
void SendBestMove() {
  Move best{};
  if (!ChooseMoveToSend(best)) {
    SendLine("bestmove 0000");
    return;
  }
  const SearchResult& BestResult = MainThread.BestResult;
  const bool reported = BestResult.nDepth > 0 && SameMove(best, BestResult.pv.aMoves[0]);
  if (reported && !AlreadyPrinted(BestResult)) PrintInfoLine(BestResult, nMultiPV > 1 ? 1 : 0);
  const u32 tablebaseHits = MainThread.nTbHits + HelperTablebaseHits();
  if (tablebaseHits) SendLine("info string tablebase hits %u", tablebaseHits);
  char text[16], reply[16];
  Move predicted{};
  if (reported && PonderMove(best, BestResult.pv, predicted)) {
    SendLine("bestmove %s ponder %s", UciMoveText(text, best), UciMoveText(reply, predicted));
  } else {
    SendLine("bestmove %s", UciMoveText(text, best));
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
    SendLine("info string no valid position to search");
    nEngineMode = go.bInfinite ? ENGINE_ANALYZING : (go.bPonder ? ENGINE_PONDERING : ENGINE_IDLE);
    if (nEngineMode != ENGINE_IDLE) WaitForStop();
    SendLine("bestmove 0000");
    ClearLimits();
    return;
  }
  SetLimits(go);
  RestrictRootMoves(go.SearchMoves);
  if (TryBookMove(go)) {
    ClearLimits();
    return;
  }
  nEngineMode = go.bInfinite ? ENGINE_ANALYZING : ENGINE_IDLE;
  nEngineCommand = go.bPonder ? COMMAND_PONDER : COMMAND_NONE;
  LastPrinted = SearchResult{};
  bPonderHitRestart = false;
  RunSearch();
  if ((nEngineMode == ENGINE_ANALYZING || nEngineMode == ENGINE_PONDERING) && !bStopRequested) WaitForStop();
  if (bPonderHitRestart && !bStopRequested) {
    bPonderHitRestart = false;
    GoRequest own = go;
    own.bPonder = false;
    SetLimits(own);
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
    RunSearch();
  }
  SendBestMove();
  ClearLimits();
}

void PrintUciInfo(const SearchThread& t, int score, const char* mark) {
  // Root lines that only bound the score (a fail high or low) are not shown:
  // the search goes on to find the score itself.
  if (*mark) return;
  PrintInfoLine(SearchResult{nIterDepth, t.nSelDepth, score, BOUND_EXACT, t.RootPV}, 0);
}

void PrintUciLines(const SearchResult* lines, int count) {
  for (int i = 0; i < count; ++i) PrintInfoLine(lines[i], count > 1 ? i + 1 : 0);
}

void RestartPonderHitAtStrength() {
  bPonderHitRestart = true;
  nEngineCommand = COMMAND_ABORT;
  nEngineMode = ENGINE_THINKING;
}
