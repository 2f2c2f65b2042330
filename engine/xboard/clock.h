// xboard's clock commands: level, time, otim, st and sd.
#pragma once

void HandleLevel();
void HandleTime();
void HandleOpponentTime();
void HandleMoveTime();
void HandleDepth();
// The depth sd set for the engine's searches (0: none); new removes it.
extern int nXboardDepth;
// The budget of the move about to be searched, in the log.
void LogBudget();
