// The engine's state: its modes and requests, the side it plays and the
// protocol flags, with their start-up values.
#include "engine/engine.h"

std::atomic<int> nEngineMode = ENGINE_IDLE;
std::atomic<int> nEngineCommand = COMMAND_NONE;
int bCommandPending = 0;
u8 nComputerSide = 0;
int bPost = 1;
int bPonder = 0;
int bXboard = 0;
int bKibitz = 0;
int bLogging = 0;
int bComputerOpponent = 0;
int bUci = 0;
int bBookMove = 0;
Move mvPonder;
int nLastScore = 0;
int bPositionInvalid = 0;
int bPonderReplyMade = 0;
u32 nStartTicks = 0;
u32 nPonderTicks = 0;
int nIterDepth = 1;
