// UCI's go and its reports: the search a GUI asks for, its info lines and
// bestmove.
#pragma once
#include "position/board.h"
#include "search/control.h"

// A root line in UCI form, when its score is exact; the final report before
// bestmove comes from the search's result.
void PrintUciInfo(const SearchThread& t, int score, const char* mark);
// The lines of an iteration that found several, as UCI info lines with their
// ranks.
void PrintUciLines(const SearchResult* lines, int count);
// go: the rest of the line after the command word, kept for the loop.
void RequestUciSearch(const char* text);
// stop: the running search ends, and its bestmove follows at once.
void StopUciSearch();
// A move of the game in UCI's form: promotions with a lower-case letter, and
// Chess960 castling as the king's move onto its own rook (e1h1).
char* UciMoveText(char* buffer, const Move& move);
int UciSearchRequested();
void RunUciSearch();
// ponderhit at a chosen strength: the ponder search stops and the engine's
// move is searched anew at that strength.
void RestartPonderHitAtStrength();
