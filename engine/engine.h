// Engine control: the engine's modes, the requests to the running search, the
// protocol flags, the clock and the console. All of it is global state that
// lives for the run; ResetEngineState puts it back to its start-up values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "position/board.h"

// ---- Modes and requests ----------------------------------------------------------
constexpr int ENGINE_IDLE = 0;
constexpr int ENGINE_THINKING = 1;
constexpr int ENGINE_PONDERING = 2;
constexpr int ENGINE_ANALYZING = 3;

constexpr int COMMAND_NONE = 0;
constexpr int COMMAND_MOVE_NOW = 1;
constexpr int COMMAND_ABORT = 2;
constexpr int COMMAND_PONDER = 3;

#if defined(__i386__) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4)
constexpr const char* VERSION_STRING = "Tharlen 0.84-32 QZ";
constexpr const char* BITNESS_LINE = "- 32-bit version                 -\n";
#else
constexpr const char* VERSION_STRING = "Tharlen 0.84-64 QZ";
constexpr const char* BITNESS_LINE = "- 64-bit version                 -\n";
#endif
constexpr const char* BUILD_DATE = "(9/4/10)";

extern int nEngineMode;
extern int nEngineCommand;
extern int bCommandPending;
extern u8 nComputerSide;
extern int bPost;
extern int bPonder;
extern int bXboard;
extern int bKibitz;
extern int bLogging;
extern int bComputerOpponent;
extern int bBookMove;
extern Move mvBest;
extern Move mvPonder;
extern int nLastScore;
// The position set up last could not be played; moves and searches are
// refused until the next new or setboard.
extern int bPositionInvalid;
// The predicted reply the engine ponders on stands on GameBoard.
extern int bPonderReplyMade;

// Search bookkeeping set at the start of every search.
extern u32 nStartTicks;
extern u32 nPonderTicks;
extern int nIterDepth;
extern u32 nNodes;

// ---- Clock (timecontrol.cpp) -------------------------------------------------------
extern int nLevelMoves;
extern int nFischerInc;
extern int nTimeLeft;
extern int nMovesToGo;
extern int nThinkTime;
extern int nPollMask;
void HandleLevel();
void HandleTime();
int PollMaskForBudget(int thinkTimeMs);

// ---- Console and input (console.cpp) -------------------------------------------
constexpr int INPUT_LINE_SIZE = 256;
extern char szInputLine[INPUT_LINE_SIZE];
extern char szCommand[INPUT_LINE_SIZE];
extern int bInputIsPipe;
void PrepareOutput();
void SetUpConsole();
int InputAvailable();
int ReadCommandLine(int block);
// Reads a line (blocking or not) and hands it to the command handler. End of
// input ends the engine as quit does.
void ReadAndHandleCommand(int block);

// ---- Platform (platform.cpp) ---------------------------------------------------
u32 GetTickCount();
int MakeDirectory(const char* path);
int IsFolder(const char* path);
// The full path of the running program; false when the system does not tell.
int ExecutablePath(char* path, size_t size);
u32 ProcessMilliseconds();
// How long ago `then` was, on the wrapping 32-bit tick.
inline u32 TicksSince(u32 then) { return GetTickCount() - then; }

// ---- Settings and log (inifile.cpp, log.cpp) ----------------------------------
constexpr int TB_FOLDER_SIZE = 256;
extern char szTablebaseFolder[TB_FOLDER_SIZE];
extern int nTablebaseCompression;
extern FILE* LogFile;
void ReadIniFile();
// Size in megabytes chosen for a hashsize value; *pClamped tells whether the
// value had to be brought into 1..2048.
int HashSizeMegabytes(long long value, int* pClamped);
void OpenLogFile();
void CloseLogFile();
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Standard output and the log.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Where files are found (datafiles.cpp) -------------------------------------------
constexpr int DATA_PATH_SIZE = 4096;
// The data folder of an installed engine, <program folder>/../share/games/tharlen;
// empty when the engine is not installed there.
extern char szDataFolder[DATA_PATH_SIZE];
void FindDataFolder();
// The path to open for the data file `name`: the name itself when the working
// folder has the file, else the data folder's copy when there is one, else the
// name again.
const char* DataFilePath(const char* name, char* path, size_t size);
// Hands the book the paths of its files.
void FindBookFiles();
// An installed engine with no tablebase folder set uses Debian's tables of the
// configured compression scheme.
void ChooseTablebaseFolder();

// ---- Command protocol (protocol.cpp) ------------------------------------------------
void HandleCommand();
void PrintPrompt();
void RefuseCommand();
[[noreturn]] void QuitEngine();

// ---- Start-up and main loop (startup.cpp) -------------------------------------------
void ResetEngineState();
void StartEngine();
void MainLoopCycle();
[[noreturn]] void MainLoop();

// ---- The engine's turn (turn.cpp) ---------------------------------------------------
void PlayEngineTurn();
// Takes a predicted reply that is still on the board back and drops an armed
// ponder request.
void CancelPonder();
