// The Universal Chess Interface: the dialogue with a UCI GUI or match
// runner, its options and positions, go and its reports.
#pragma once
#include "engine/engine.h"

// ---- The dialogue (protocol.cpp, options.cpp, position.cpp, search.cpp) -------------
extern int bUciDebug;
void HandleUciCommand();
// One cycle of the UCI loop: a search the GUI asked for, a command it
// deferred, or the next line.
void UciLoopCycle();
void PrintUciOptions();
// setoption: the rest of the line after the command word.
void SetUciOption(const char* text);
// The legal move of the game position that a UCI move word names exactly
// (promotions with their letter in either case).
bool FindUciMove(const char* word, Move& move);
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
// position: the rest of the line after the command word.
void SetUciPosition(const char* text);
// A move of the game in UCI's form: promotions with a lower-case letter, and
// Chess960 castling as the king's move onto its own rook (e1h1).
char* UciMoveText(char* buffer, const Move& move);
int UciSearchRequested();
void RunUciSearch();
// ponderhit at a chosen strength: the ponder search stops and the engine's
// move is searched anew at that strength.
void RestartPonderHitAtStrength();
