// hint: the move the engine expects of the side to move, as "Hint: MOVE".
// It changes nothing in the game. What the engine already knows answers at
// once: the reply its last search predicted, the reply it ponders on, the
// best move of the analysis in progress. A hint asked while the engine
// thinks of its own move comes right after that move, from the same search.
// Otherwise a short search of its own, on a state of its own, finds one in
// well under a second. A position without a legal move gets no answer.
#include <chrono>
#include <memory>

#include "engine/best_move.h"
#include "engine/engine.h"
#include "engine/xboard/hint.h"
#include "engine/xboard/protocol.h"
#include "platform/platform.h"
#include "search/search.h"

namespace {

// The short search: as long as this, at most, plus its last iteration.
constexpr u32 HINT_SEARCH_MS = 100;
constexpr int HINT_MAX_DEPTH = 20;
// Its search state, never the engine's own thread's; made once.
constexpr int HINT_THREAD = MAX_THREADS + 1;

bool bHintAfterMove = false;

void SendHint(const Move& move) {
  char text[16];
  MoveToText(text, move, 0);
  std::printf("Hint: %s\n", text);
  std::fflush(stdout);
  LogPrint("< Hint: %s\n", text);
}

// The reply the search that chose the engine's last move expected, when
// that move is the game's last one and the reply is legal now.
bool PredictedNow(Move& hint) {
  const SearchThread& t = MainThread;
  if (nGameMove == 0 || !t.RootPV.nCount || !SameMove(GameHistory[nGameMove - 1], t.RootPV.aMoves[0])) return false;
  Move predicted{};
  return PredictedReply(predicted) && FindLegalMove(predicted, hint);
}

bool ShortSearch(Move& hint) {
  static std::unique_ptr<SearchThread> state;
  if (!state) state = std::make_unique<SearchThread>();
  SearchThread& t = *state;
  ResetSearchThread(t, HINT_THREAD);
  t.uStartSig = uStartSig;
  const MoveList none{};
  const u32 start = GetTickCount();
  for (int depth = 1; depth <= HINT_MAX_DEPTH && GetTickCount() - start < HINT_SEARCH_MS; ++depth) {
    SearchPosition(t, depth, GameBoard, nSideToMove, GameHistory, nGameMove, none);
  }
  return t.SavedPV.nCount > 0 && FindLegalMove(t.SavedPV.aMoves[0], hint);
}

}  // namespace

void CommandHint() {
  Move hint{};
  bool found = false;
  if (nEngineMode == ENGINE_THINKING) {
    bHintAfterMove = true;
  } else if (nEngineMode == ENGINE_PONDERING) {
    hint = mvPonder;
    found = bPonderReplyMade != 0;
  } else if (nEngineMode == ENGINE_ANALYZING) {
    found = MainThread.BestResult.nDepth > 0 && FindLegalMove(MainThread.BestResult.pv.aMoves[0], hint);
  } else if (!bPositionInvalid && CountLegalMoves(GameBoard, nSideToMove) > 0) {
    found = PredictedNow(hint) || ShortSearch(hint);
  }
  if (found) SendHint(hint);
  CommandDone("hint");
}

void AnswerHintAfterMove() {
  if (!bHintAfterMove) return;
  bHintAfterMove = false;
  Move hint{};
  if (PredictedNow(hint)) SendHint(hint);
}
