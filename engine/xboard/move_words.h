// Words that xboard sends as moves.
#pragma once

// A word in a form the engine reads as a move: coordinates (e2e4, e7e8q, and
// anything after the four characters of two squares) or castling (O-O,
// O-O-O, 0-0, 0-0-0). Whether the position allows it is another matter.
bool IsMoveWord(const char* word);
