// Search lines in xboard's thinking-output form.
#pragma once
#include "position/board.h"
#include "search/control.h"

// A search line in the protocol's thinking form: depth, score, time, nodes
// and the line (cut to the mate when there is one), and, when permitted, the
// kibitz lines.
void PrintThinkingLine(int depth, int score, u8 side, const char* mark, const Line& pv, int bKibitzAllowed);
// The final line for a depth other than the current iteration's, from the
// engine's root line.
void PrintSearchLineAtDepth(int depth, int score, u8 side, const char* mark, int bKibitzAllowed);
