// xboard's common engine settings: memory, cores and egtpath.
#pragma once

// memory N: the table's size from N MB, by the rule of hashsize=.
void CommandMemory();
// cores N: the threads of the next search.
void CommandCores();
// egtpath TYPE PATH: the tablebase folder, the library started again.
void CommandEgtPath();
// After a setting changed: what waits for the idle engine is applied now
// when no search runs; an analysis restarts to apply it at once.
void SettleSettings();
