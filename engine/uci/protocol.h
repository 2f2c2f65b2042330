// The Universal Chess Interface: the dialogue with a UCI GUI or match
// runner.
#pragma once

extern int bUciDebug;
void HandleUciCommand();
// One cycle of the UCI loop: a search the GUI asked for, a command it
// deferred, or the next line.
void UciLoopCycle();
