// Root moves kept out of the search. In xboard the GUI keeps moves of the
// game position out with exclude and include; the set belongs to that
// position, and every new position (new, setboard, a move of either side,
// undo, remove) starts with all moves searched. A UCI GUI names the moves a
// search may play (go searchmoves); the others are left out of that search
// only.
//
// The search reads ExcludedRootMoves, which changes only while no search
// runs: a search keeps the set it started with. The GUI's set waits here
// for the next search; an analysis starts again at once when it changes.
//
// While the engine ponders, the game board holds the predicted reply, but
// the GUI's position is the one before it, with the opponent to move:
// exclude and include act on that position, which the ponder search does
// not search (it gets an empty set), and the opponent's move starts a new
// set anyway. They take effect only when the engine comes to search that
// position itself (after force and analyze, say).
#include <cstring>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/pending_changes.h"
#include "engine/xboard/protocol.h"

namespace {

// The GUI's set for the game position as the GUI has it.
MoveList GameExcluded;

bool Contains(const MoveList& list, const Move& move) {
  for (int i = 0; i < list.nCount; ++i) {
    if (SameMove(list.aMoves[i], move)) return true;
  }
  return false;
}

// The legal moves of the GUI's position; none when it has no playable one.
u8 GuiLegalMoves(Board& board, MoveList& legal) {
  const u8 side = GuiPosition(board);
  legal.nCount = 0;
  if (!bPositionInvalid) GenerateMoves(board, legal.aMoves, legal.nCount, side, 0);
  return side;
}

bool Exclude(const Move& move) {
  if (Contains(GameExcluded, move)) return false;
  GameExcluded.aMoves[GameExcluded.nCount++] = move;
  return true;
}

bool Include(const Move& move) {
  for (int i = 0; i < GameExcluded.nCount; ++i) {
    if (!SameMove(GameExcluded.aMoves[i], move)) continue;
    GameExcluded.aMoves[i] = GameExcluded.aMoves[--GameExcluded.nCount];
    return true;
  }
  return false;
}

bool ExcludeAll(const MoveList& legal) {
  bool changed = false;
  for (int i = 0; i < legal.nCount; ++i) changed |= Exclude(legal.aMoves[i]);
  return changed;
}

bool IncludeAll() {
  const bool changed = GameExcluded.nCount > 0;
  GameExcluded.nCount = 0;
  return changed;
}

// The move a word names in the GUI's position, as a move command reads it.
bool FindGuiMove(const char* word, const MoveList& legal, Board& board, u8 side, Move& move) {
  return legal.nCount > 0 && FindMoveByText(board, side, word, move);
}

}  // namespace

u8 GuiPosition(Board& board) {
  board = GameBoard;
  if (!bPonderReplyMade) return nSideToMove;
  UnmakeMove(GameHistory[nGameMove - 1], board);
  return nSideToMove ^ COLOR_MASK;
}

void ResetRootMoves() {
  GameExcluded.nCount = 0;
  SyncExcludedRootMoves();
}

void SyncExcludedRootMoves() {
  if (SearchRunning()) return;
  const bool ponderSearch = bPonderReplyMade || nEngineCommand == COMMAND_PONDER;
  ExcludedRootMoves.nCount = 0;
  if (ponderSearch) return;
  std::memcpy(ExcludedRootMoves.aMoves, GameExcluded.aMoves, sizeof(Move) * GameExcluded.nCount);
  ExcludedRootMoves.nCount = GameExcluded.nCount;
}

void CommandExclude(int exclude) {
  const char* name = exclude ? "exclude" : "include";
  char word[INPUT_LINE_SIZE];
  const char* p = CommandArguments();
  if (!ReadWord(p, word, sizeof word)) {
    Report("Error (%s needs a move or all): %s\n", name, name);
    CommandDone(name);
    return;
  }
  Board board;
  MoveList legal;
  const u8 side = GuiLegalMoves(board, legal);
  bool changed = false;
  Move move{};
  if (std::strcmp(word, "all") == 0) {
    changed = exclude ? ExcludeAll(legal) : IncludeAll();
  } else if (FindGuiMove(word, legal, board, side, move)) {
    changed = exclude ? Exclude(move) : Include(move);
  } else {
    Report("Illegal move: %s\n", word);
  }
  if (changed) {
    SyncExcludedRootMoves();
    RestartAnalysis();
  }
  CommandDone(name);
}

void RestrictRootMoves(const MoveList& allowed) {
  ExcludedRootMoves.nCount = 0;
  if (allowed.nCount == 0) return;
  MoveList legal;
  GenerateMoves(GameBoard, legal.aMoves, legal.nCount, nSideToMove, 0);
  for (int i = 0; i < legal.nCount; ++i) {
    if (!Contains(allowed, legal.aMoves[i])) ExcludedRootMoves.aMoves[ExcludedRootMoves.nCount++] = legal.aMoves[i];
  }
}

bool RootMoveExcluded(const Move& move) { return Contains(ExcludedRootMoves, move); }
