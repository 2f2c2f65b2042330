// The engine's state that every part of it reads: its version, its modes and
// the requests to the running search (search/control.h), the side it plays
// and the flags the protocol commands set. All of it is global state that
// lives for the run (engine.cpp); ResetEngineState puts it back to its
// start-up values.
#pragma once
#include "position/board.h"
#include "search/control.h"

#if defined(__i386__) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4)
constexpr const char* VERSION_STRING = "Tharlen 0.84-32 QZ";
constexpr const char* BITNESS_LINE = "- 32-bit version                 -\n";
#else
constexpr const char* VERSION_STRING = "Tharlen 0.84-64 QZ";
constexpr const char* BITNESS_LINE = "- 64-bit version                 -\n";
#endif
constexpr const char* BUILD_DATE = "(9/4/10)";

extern int bCommandPending;
extern u8 nComputerSide;
extern int bPost;
extern int bXboard;
extern int bKibitz;
extern int bLogging;
extern int bComputerOpponent;
// The GUI speaks UCI: chosen by the first command, kept for the run.
extern int bUci;
extern int bBookMove;
extern Move mvPonder;
extern int nLastScore;
// The position set up last could not be played; moves and searches are
// refused until the next new or setboard.
extern int bPositionInvalid;
// The predicted reply the engine ponders on stands on GameBoard.
extern int bPonderReplyMade;
