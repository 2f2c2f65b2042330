// Search lines in the protocol's thinking-output form, and the kibitz lines
// for a chess server.
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/options.h"
#include "engine/xboard/thinking_output.h"
#include "search/search.h"

namespace {

constexpr int MATE_ANNOUNCE_SCORE = 0x7EFF;
constexpr int LINE_SIZE = 640;  // 50 moves with marks and the bracketed ponder move fit
// The protocol's mate scores: mate in N moves is 100000 + N, mated in N
// moves -100000 - N.
constexpr int XBOARD_MATE = 100000;

int XboardScore(int score) {
  if (score >= MATE_SHOWN) return XBOARD_MATE + MateInMoves(score);
  if (score <= -MATE_SHOWN) return -XBOARD_MATE + MateInMoves(score);
  return score;
}

}  // namespace

void PrintSearchLineAtDepth(int depth, int score, u8 side, const char* mark, int bKibitzAllowed) {
  PrintThinkingLine(depth, score, side, mark, MainThread.RootPV, bKibitzAllowed);
}

void PrintThinkingLine(int depth, int score, u8 side, const char* mark, const Line& pv, int bKibitzAllowed) {
  // The score of the side to move, as GUIs read it; in analysis from White's
  // side for a GUI set up for that.
  const bool whiteView = bAnalysisFromWhite && nEngineMode == ENGINE_ANALYZING;
  const int shown = (whiteView && side == BLACK) ? -score : score;
  char line[LINE_SIZE];
  const u32 centiseconds = TicksSince(nStartTicks) / 10;
  int length = std::snprintf(line, sizeof line, "%2d %5d %6u %9llu ", depth, XboardScore(shown), centiseconds,
                             static_cast<unsigned long long>(SearchedNodes()));
  char text[16];
  if (nEngineMode == ENGINE_PONDERING) {
    length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "(%s) ",
                            MoveToText(text, mvPonder, 0));
  }
  // A mate line is cut to the moves that deliver it.
  for (int k = 0; k < pv.nCount && shown + k < MATE_SCORE; ++k) {
    length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%s%s ",
                            MoveToText(text, pv.aMoves[k], 0), k == 0 ? mark : "");
  }
  std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "\n");
  if (bPost) std::printf("%s", line);
  if (bKibitzAllowed && (bKibitz || bComputerOpponent)) {
    std::printf("tellics kibitz %s\n", line);
    if (score >= MATE_ANNOUNCE_SCORE) {
      const int moves = (MATE_SCORE - 1 - score) / 2;
      if (moves > 0) std::printf("tellics kibitz Mate in %d", moves);
    }
  }
  LogPrint("%s", line);
  std::fflush(stdout);
}
