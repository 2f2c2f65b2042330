// The xboard main loop's cycle.
#pragma once

// One cycle: the engine's turn when it has the move, a deferred command, or
// the next line.
void MainLoopCycle();
