// The negamax alpha-beta search and the quiescence search. Both work in place
// on their thread's board, keep its own copy of the game record for
// repetitions, and poll standard input and the clock from inside the tree.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "position/zobrist_keys.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

constexpr int NULL_MOVE_REDUCTION = 4;
constexpr int MAX_EXTENSIONS = 10;
constexpr int REDUCTION_WINDOW = 1000;
constexpr int REDUCIBLE_SCORE = 0x100000;  // below: no capture, check, killer, hash or PV move
constexpr int QUEEN_PROMOTION_MARGIN = 1120;
constexpr int CAPTURE_MARGIN = 320;
constexpr int HOPELESS_MARGIN = 200;
constexpr int ENDGAME_AFTER_CAPTURE = 1000;
constexpr int RECAPTURE_QDEPTH = 4;
// However long the move may take, the engine's thread looks at its input and
// the clock at least every 4096 nodes (a few milliseconds): a look costs next
// to nothing, and stop, a move or the end of the input is seen at once.
constexpr u32 MAX_POLL_GAP = 4095;

// The engine's request to stop, or, for a helper, the end of the search it
// helps.
bool Stopped() {
  const int command = nEngineCommand.load(std::memory_order_relaxed);
  return command == COMMAND_MOVE_NOW || command == COMMAND_ABORT || HelpersStopping();
}

void StopOnLimit() {
  if (nEngineCommand != COMMAND_ABORT) nEngineCommand = COMMAND_MOVE_NOW;
}

// The clock and the node limit, at a poll of the engine's thread. True when
// the search must stop.
bool ClockOrLimitStops(SearchThread& t) {
  // With helpers the count is all threads' (as of their last report).
  if (!CheckTime(t) || (t.nNodeLimit && t.nNodes + HelperNodes() >= t.nNodeLimit)) {
    StopOnLimit();
    return true;
  }
  return Stopped();
}

// Every so many nodes: the engine's thread shows a helper's better result,
// reads input and asks the clock; a helper only shows its count. True when
// the search must stop.
[[gnu::noinline]] bool PollNow(SearchThread& t) {
  if (t.nSearchThread) {
    ReportHelperProgress(t);
    return Stopped();
  }
  t.bOutputDue = 0;
  ShowNewPostedResult(nSideToMove);
  PollInput();
  return ClockOrLimitStops(t);
}

// The poll of a quiescence node: the clock and the limit at once, the rest
// at the next full-width node, a few nodes on. A quiescence search that
// neither prints nor reads is cheaper on a system where reading input may
// hand control away for a moment (a single-threaded browser engine, whose
// stack must then be saved and restored).
[[gnu::noinline]] bool PollClockNow(SearchThread& t) {
  if (t.nSearchThread) {
    ReportHelperProgress(t);
    return Stopped();
  }
  t.bOutputDue = 1;
  return ClockOrLimitStops(t);
}

[[gnu::noinline]] bool CatchUpPoll(SearchThread& t) {
  t.bOutputDue = 0;
  ShowNewPostedResult(nSideToMove);
  PollInput();
  return Stopped();
}

// Counts the node and polls when it is time. True when the node must return
// at once. A stopped search reads nothing more: a command it deferred waits
// in the input buffers until the main loop takes it up. Only full-width
// nodes (kFullWidth) print and read input.
template <bool kFullWidth>
inline bool PollAndTestStop(SearchThread& t) {
  if (Stopped()) return true;
  ++t.nNodes;
  if (t.nNodeLimit && t.nNodes >= t.nNodeLimit) {
    StopOnLimit();
    return true;
  }
  if ((t.nNodes & (static_cast<u32>(*t.pPollMask) & MAX_POLL_GAP)) == 0) {
    return kFullWidth ? PollNow(t) : PollClockNow(t);
  }
  if (kFullWidth && t.bOutputDue) return CatchUpPoll(t);
  return Stopped();
}

bool TouchesPawns(const Move& move, u8 moverType) {
  return moverType == PAWN || (move.bCaptured && PieceType(move.bCaptured) == PAWN);
}

void MakeSearchMove(SearchThread& t, Move& move, u8 moverType) {
  MakeMove(move, t.SearchBoard);
  t.nSearchSide ^= COLOR_MASK;
  move.uSigAfter = GetSig(t.SearchBoard);
  t.SearchHistory[t.nSearchHistory++] = move;
  ++t.nPly;
  if (t.nPly > t.nSelDepth) t.nSelDepth = t.nPly;
  if (TouchesPawns(move, moverType)) t.Eval.bPawnsChanged = 1;
}

void UnmakeSearchMove(SearchThread& t, const Move& move) {
  UnmakeMove(move, t.SearchBoard);
  t.nSearchSide ^= COLOR_MASK;
  --t.nSearchHistory;
  --t.nPly;
  if (TouchesPawns(move, PieceType(t.SearchBoard.aCell[move.sqFrom]))) t.Eval.bPawnsChanged = 1;
}

// The line of a move that raised alpha: the move, then its child's line.
void SetLine(Line* pLine, const Move& move, const Line& child) {
  const int count = std::min<int>(child.nCount, MAX_PLY - 1);
  pLine->aMoves[0] = move;
  std::memcpy(pLine->aMoves + 1, child.aMoves, sizeof(Move) * static_cast<size_t>(std::max(count, 0)));
  pLine->nCount = count + 1;
}

int Clamp(int value, int alpha, int beta) {
  if (value <= alpha) return alpha;
  if (value >= beta) return beta;
  return value;
}

// A repetition of any earlier position with the same side to move, in the
// tree or the game, or of the game's first position, or fifty moves.
bool IsDrawInTree(const SearchThread& t, u32 sig) {
  for (int i = t.nSearchHistory - 3; i >= 0; i -= 2) {
    if (t.SearchHistory[i].uSigAfter == sig) return true;
  }
  return sig == t.uStartSig || Fifty(t.SearchBoard) >= 100;
}

// The tables' answer for this node, mates counted from the root and kept
// inside the window; false when the tables have no answer.
bool ProbeTablebaseNode(SearchThread& t, int nDepth, int nAlpha, int nBeta, int& value) {
  int v = ProbeTablebase(t.SearchBoard, t.nSearchSide, t.nPly >= 3 && nDepth <= 2);
  if (v == 1) return false;
  ++t.nTbHits;
  if (v > 1) v -= t.nPly;
  else if (v < 0) v += t.nPly;
  value = Clamp(v, nAlpha, nBeta);
  return true;
}

// The null move: the side to move passes, and if even then the opponent
// cannot get below beta, the node fails high without searching its moves.
bool NullMoveCutoff(SearchThread& t, int nDepth, int nBeta, Line& local) {
  Board& b = t.SearchBoard;
  Move pass{};
  pass.wFlags = MF_NULL;
  pass.uSigBefore = GetSig(b);
  pass.bOldCastle = CastleRights(b);
  pass.sqOldEnPassant = SqEnPassant(b);
  pass.bOldInCheck = InCheckCell(b);
  pass.nOldFifty = Fifty(b);
  u32 sig = pass.uSigBefore ^ ZobristSide[0] ^ ZobristSide[1];
  if (SqEnPassant(b) != NO_SQUARE) sig ^= ZobristEnPassant[Square64(SqEnPassant(b))];
  SqEnPassant(b) = NO_SQUARE;
  InCheckCell(b) = 0;
  ++Fifty(b);
  SetSig(b, sig);
  PrefetchHash(sig);
  pass.uSigAfter = sig;
  t.SearchHistory[t.nSearchHistory++] = pass;
  t.nSearchSide ^= COLOR_MASK;
  ++t.nPly;
  const int v = -Search(t, nDepth - NULL_MOVE_REDUCTION, -nBeta, -nBeta + 1, &local, 1);
  SqEnPassant(b) = pass.sqOldEnPassant;
  CastleRights(b) = pass.bOldCastle;
  InCheckCell(b) = pass.bOldInCheck;
  Fifty(b) = pass.nOldFifty;
  SetSig(b, pass.uSigBefore);
  t.nSearchSide ^= COLOR_MASK;
  --t.nSearchHistory;
  --t.nPly;
  // A child that only returned because the search stopped proves nothing.
  if (v < nBeta || Stopped()) return false;
  StoreHash(pass.uSigBefore, nDepth, nBeta, HASH_LOWER, t.nPly, nullptr);
  return true;
}

// The root moves the search leaves out go from the list; the rest keep
// their order.
void LeaveOutRootMoves(const SearchThread& t, MoveList& moves) {
  int kept = 0;
  for (int i = 0; i < moves.nCount; ++i) {
    bool listed = false;
    for (int j = 0; j < t.RootExclusions.nCount && !listed; ++j) {
      listed = SameMove(moves.aMoves[i], t.RootExclusions.aMoves[j]);
    }
    if (!listed) moves.aMoves[kept++] = moves.aMoves[i];
  }
  moves.nCount = static_cast<u16>(kept);
}

bool MayReduce(const SearchThread& t, const Move& move, int i, int nDepth, int nAlpha, int nBeta, bool inCheck,
               u8 moverType) {
  return std::abs(nAlpha) < REDUCTION_WINDOW && std::abs(nBeta) < REDUCTION_WINDOW && i >= 3 && nDepth >= 2 &&
         !inCheck && !(move.wFlags & (MF_CAPTURE | MF_CHECK | MF_PROMOTE)) && move.nScore < REDUCIBLE_SCORE &&
         t.nReductions <= t.nPly / 3 + 1 && moverType != PAWN;
}

void ReportRootMove(SearchThread& t, int v, int nAlpha, int nBeta) {
  const char* mark = "";
  t.bRootFailHigh = 0;
  t.nRootBound = BOUND_EXACT;
  if (v <= nAlpha) {
    mark = "?";
    t.bRootFailLow = 1;
    t.nRootBound = BOUND_UPPER;
  } else if (v >= nBeta) {
    mark = "!";
    if (v < 300) t.bRootFailHigh = 1;
    t.nRootBound = BOUND_LOWER;
  }
  // With helpers, a helper's better result is shown instead.
  if (t.bShowRootLines && OwnLineStands(nIterDepth, v, t.nSearchSide)) PrintSearchLine(t, v, t.nSearchSide, mark, 0);
}

// Quiescence moves worth trying: queen promotions, recaptures only once deep
// enough, and captures that can still matter for alpha.
bool SkipInQuiesce(const SearchThread& t, const Move& move, int nStand, int nAlpha, u8 sqLastTo) {
  const Board& board = t.SearchBoard;
  const int victim = board.aCell[move.sqTo] ? PieceValue[PieceType(board.aCell[move.sqTo])] : 0;
  const bool promotion = move.wFlags & MF_PROMOTE;
  int margin = CAPTURE_MARGIN;
  if (promotion) {
    if ((move.wFlags & MF_PROMO_MASK) != QUEEN) return true;
    margin = QUEEN_PROMOTION_MARGIN;
  } else if (t.nQDepth >= RECAPTURE_QDEPTH && sqLastTo != NO_SQUARE && move.sqTo != sqLastTo) {
    return true;
  }
  if (nStand + victim + margin < nAlpha) return true;
  if (!promotion && nStand + victim + HOPELESS_MARGIN < nAlpha) {
    const int defender = Material(board, t.nSearchSide == WHITE ? 1 : 0);
    if (defender - victim > ENDGAME_AFTER_CAPTURE) return true;
  }
  return !(move.wFlags & (MF_CAPTURE | MF_PROMOTE));
}

// A short-sighted line's exchange as the quiescence search starts: the
// move that led here, if it took a piece, is the first capture on its square.
void StartExchange(SearchThread& t) {
  const Move* last = t.nSearchHistory > 0 ? &t.SearchHistory[t.nSearchHistory - 1] : nullptr;
  const bool took = last && (last->wFlags & MF_CAPTURE);
  t.sqExchange = took ? last->sqTo : NO_SQUARE;
  t.nExchangeRun = took ? 1 : 0;
}

// With a limit, a capture is followed while the captures in a row on its
// square stay within it; one on another square starts an exchange of its own.
bool BeyondExchangeLimit(SearchThread& t, const Move& move) {
  if (!t.nExchangeLimit) return false;
  const int run = move.sqTo == t.sqExchange ? t.nExchangeRun + 1 : 1;
  if (run > t.nExchangeLimit) return true;
  t.sqExchange = move.sqTo;
  t.nExchangeRun = run;
  return false;
}

// Below a careless root move the first reply sees a capture only when a pawn
// takes, the queen is taken, or the piece that moved is.
bool OverlookedReply(const SearchThread& t, const Move& move) {
  if (!t.bCareless || t.nPly != 1 || t.nQDepth != 0 || !(move.wFlags & MF_CAPTURE)) return false;
  const Board& board = t.SearchBoard;
  if (PieceType(board.aCell[move.sqFrom]) == PAWN || PieceType(board.aCell[move.sqTo]) == QUEEN) return false;
  return t.nSearchHistory == 0 || move.sqTo != t.SearchHistory[t.nSearchHistory - 1].sqTo;
}

int EvaluateNode(SearchThread& t, int nAlpha, int nBeta) {
  return Evaluate(t.Eval, t.SearchBoard, t.nSearchSide, nAlpha, nBeta);
}

}  // namespace

int Search(SearchThread& t, int nDepth, int nAlpha, int nBeta, Line* pLine, int bAfterNull) {
  // The caller's line for this node holds nothing until a move here raises
  // alpha: a line left by a sibling, the null move or an earlier search of
  // the same move must never be appended behind this node's move.
  pLine->nCount = 0;
  if (PollAndTestStop<true>(t)) return 0;
  Line local;  // each child empties it as it starts
  const bool inCheck = InCheckCell(t.SearchBoard) != 0;
  const u32 sig = GetSig(t.SearchBoard);
  const int nPly = t.nPly;

  if (nPly > 0 && IsDrawInTree(t, sig)) return 0;

  HashEntry hashEntry;
  const bool found = ReadHashEntry(sig, hashEntry);
  if (found) {
    const int minPly = nEngineMode.load(std::memory_order_relaxed) == ENGINE_PONDERING ? 3 : 2;
    if (nPly >= minPly && hashEntry.bDepth >= nDepth && (t.bTableEndsPvNodes || nBeta - nAlpha == 1)) {
      const int s = ScoreFromHash(hashEntry.nScore, nPly);
      if (hashEntry.bBound == HASH_EXACT) return s;
      if (hashEntry.bBound == HASH_UPPER && s <= nAlpha) return nAlpha;
      if (hashEntry.bBound == HASH_LOWER && s >= nBeta) return nBeta;
    }
  }

  int tablebaseValue = 0;
  if (nPly > 0 && bTablebases && PieceTotal(t.SearchBoard) <= 5 &&
      ProbeTablebaseNode(t, nDepth, nAlpha, nBeta, tablebaseValue)) {
    return tablebaseValue;
  }

  if (nPly == MAX_PLY) return EvaluateNode(t, nAlpha, nBeta);
  if (nDepth < 1) {
    t.nQDepth = 0;
    if (t.nExchangeLimit) StartExchange(t);
    return Quiesce(t, nAlpha, nBeta, pLine, NO_SQUARE);
  }

  if (!t.bFollowPV && nDepth > 1 && t.bNullAllowed && !bAfterNull && !inCheck &&
      NullMoveCutoff(t, nDepth, nBeta, local)) {
    return nBeta;
  }
  if (Stopped()) return 0;

  MoveList& moves = t.PlyMoves[nPly];
  GenerateMovesInPlay(t.SearchBoard, moves.aMoves, moves.nCount, t.nSearchSide, 0);
  if (nPly == 0 && t.RootExclusions.nCount) LeaveOutRootMoves(t, moves);
  const int count = moves.nCount;
  if (count == 0) return inCheck ? Clamp(nPly - MATE_SCORE, nAlpha, nBeta) : 0;

  u8 bound = HASH_UPPER;
  Move best{};
  MarkMoves(t, moves.aMoves, count, found ? &hashEntry : nullptr);

  for (int i = 0; i < count; ++i) {
    SelectMove(moves.aMoves, count, i);
    Move& move = moves.aMoves[i];
    const u8 moverType = PieceType(t.SearchBoard.aCell[move.sqFrom]);
    MakeSearchMove(t, move, moverType);
    PrefetchHash(move.uSigAfter);

    int depth = nDepth;
    const bool reduced = MayReduce(t, move, i, nDepth, nAlpha, nBeta, inCheck, moverType);
    if (reduced) {
      --t.nExtensions;
      ++t.nReductions;
      --depth;
    }
    const bool extended = t.nExtensions < MAX_EXTENSIONS && ((move.wFlags & MF_CHECK) || count == 1);
    if (extended) {
      ++depth;
      ++t.nExtensions;
    }

    int v;
    if (i == 0) {
      v = -Search(t, depth - 1, -nBeta, -nAlpha, &local, 0);
    } else {
      v = -Search(t, depth - 1, -nAlpha - 1, -nAlpha, &local, 0);
      if (!Stopped() && nAlpha < v && v < nBeta) {
        v = -Search(t, depth - 1, -nBeta, -nAlpha, &local, 0);
      }
    }
    if (extended) --t.nExtensions;
    if (reduced) {
      --t.nReductions;
      ++t.nExtensions;
      if (v > nAlpha && !Stopped()) v = -Search(t, nDepth - 1, -nBeta, -nAlpha, &local, 0);
    }

    UnmakeSearchMove(t, move);
    // A stopped node keeps what it has for the root but stores nothing: its
    // bounds are only partial.
    if (Stopped()) return nAlpha;

    if (v > nAlpha || (nPly == 0 && i == 0)) {
      if (!(move.wFlags & MF_CAPTURE) && nDepth >= 2) CreditHistory(t, move, nDepth);
      best = move;
      SetLine(pLine, move, local);
      if (nPly == 0) ReportRootMove(t, v, nAlpha, nBeta);
      if (v > nAlpha) bound = HASH_EXACT;
      nAlpha = v;
      if (v >= nBeta) {
        if (!(move.wFlags & MF_CAPTURE)) SaveKiller(t, move, v);
        StoreHash(sig, nDepth, v, HASH_LOWER, nPly, &move);
        return nBeta;
      }
      if (nPly == 0) t.nRootScore = v;
    }
  }
  StoreHash(sig, nDepth, nAlpha, bound, nPly, &best);
  return nAlpha;
}

int Quiesce(SearchThread& t, int nAlpha, int nBeta, Line* pLine, u8 sqLastTo) {
  pLine->nCount = 0;
  if (PollAndTestStop<false>(t)) return 0;
  const int nStand = EvaluateNode(t, nAlpha, nBeta);
  if (t.nQDepth > MAX_QUIESCE_DEPTH || t.nPly == MAX_PLY || nStand >= nBeta) return nStand;
  nAlpha = std::max(nAlpha, nStand);
  Line local;  // each child empties it as it starts
  MoveList& moves = t.PlyMoves[t.nPly];
  GenerateMovesInPlay(t.SearchBoard, moves.aMoves, moves.nCount, t.nSearchSide, 1);
  const int count = moves.nCount;
  if (count == 0) return nStand;
  MarkQuiesceMoves(t, moves.aMoves, count);

  for (int i = 0; i < count; ++i) {
    SelectMove(moves.aMoves, count, i);
    Move& move = moves.aMoves[i];
    if (SkipInQuiesce(t, move, nStand, nAlpha, sqLastTo) || OverlookedReply(t, move)) continue;
    const u8 sqExchange = t.sqExchange;
    const int nExchangeRun = t.nExchangeRun;
    if (BeyondExchangeLimit(t, move)) continue;
    MakeSearchMove(t, move, PieceType(t.SearchBoard.aCell[move.sqFrom]));
    ++t.nQDepth;
    const int v = -Quiesce(t, -nBeta, -nAlpha, &local, t.nQDepth == 1 ? NO_SQUARE : move.sqTo);
    UnmakeSearchMove(t, move);
    --t.nQDepth;
    t.sqExchange = sqExchange;
    t.nExchangeRun = nExchangeRun;
    if (Stopped()) return nAlpha;
    if (v > nAlpha) {
      nAlpha = v;
      if (v >= nBeta) {
        if (!(move.wFlags & MF_CAPTURE)) SaveKiller(t, move, v);
        return v;
      }
      SetLine(pLine, move, local);
    }
  }
  return nAlpha;
}
