// The search's lines go out in the protocol the GUI speaks.
#include "engine/engine.h"
#include "engine/uci/search.h"
#include "engine/xboard/thinking_output.h"
#include "search/search.h"

// The xboard line takes its depth from the global nIterDepth, not from t, so it must still hold
// this line's depth.
void PrintSearchLine(const SearchThread& t, int score, u8 side, const char* mark, int bKibitzAllowed) {
  if (bUci) {
    PrintUciInfo(t, score, mark);
    return;
  }
  PrintThinkingLine(nIterDepth, score, side, mark, t.RootPV, bKibitzAllowed);
}

void PrintSearchLines(const SearchResult* lines, int count, u8 side) {
  if (bUci) {
    PrintUciLines(lines, count);
    return;
  }
  // Each result brings its own depth, and the final 0 disallows kibitzing for these lines.
  for (int i = 0; i < count; ++i) PrintThinkingLine(lines[i].nDepth, lines[i].nScore, side, "", lines[i].pv, 0);
}
