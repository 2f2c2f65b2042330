// Start-up, the main loop and the engine's end.
#pragma once

void ResetEngineState();
void StartEngine();
[[noreturn]] void MainLoop();
// quit, and the end of input: a UCI search in progress sends its move
// first; then the helper threads, the table, the log and the tablebases end.
[[noreturn]] void QuitEngine();
