// The protocol of the run: xboard or UCI, chosen by the first command.
#pragma once

// Hands the line read to the xboard or the UCI handler; the first command
// chooses for the run.
void DispatchCommand();
