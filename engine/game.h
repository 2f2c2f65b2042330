// A game: a new one from the start position, its draws, and a position
// lost to a line too long to read.
#pragma once

// A line too long to take was dropped; when it set up a position (UCI's
// position, xboard's setboard) the engine no longer has the GUI's one.
void LoseLongPosition(const char* firstWord);
// A new game: the initial position, and a clean slate for the search.
void StartNewGame();
// "1/2-1/2 {...}" when the game's last move drew it.
void AnnounceGameDraw();
