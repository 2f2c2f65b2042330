// What the engine asks of the operating system: a millisecond tick, folders
// and the program's own path, raw standard input and the console, and
// memory for the transposition table. posix.cpp serves Linux and the like,
// windows.cpp Windows, web.cpp with posix.cpp a WebAssembly engine in a web
// page; nothing else in the engine knows which one runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- The clock ----------------------------------------------------------------
// Milliseconds, 32 bits, wrapping after about 49 days: every comparison works
// on unsigned differences. On Windows it is the system's own tick.
#ifdef _WIN32
extern "C" __declspec(dllimport) unsigned long __stdcall GetTickCount(void);
#else
uint32_t GetTickCount();
#endif

// ---- Threads ------------------------------------------------------------------
// A WebAssembly engine built without shared memory has no thread but its
// own: no input reader, no helpers.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool SYSTEM_THREADS = false;
#else
constexpr bool SYSTEM_THREADS = true;
#endif

// ---- Randomness -------------------------------------------------------------------
// A seed that differs from process to process and from run to run, taken
// from the system's own source of randomness.
uint64_t SystemRandomSeed();

// ---- Files and folders ----------------------------------------------------------
// 0 when the folder was made (an existing one is an error, and harmless).
int MakeDirectory(const char* path);
int IsFolder(const char* path);
// The full path of the running program; false when the system does not tell.
int ExecutablePath(char* path, size_t size);
// A path separator of the system: '/' everywhere, '\' on Windows as well.
bool IsPathSeparator(char c);
// What a path names, and a regular file's size.
constexpr int PATH_MISSING = 0;
constexpr int PATH_FOLDER = 1;
constexpr int PATH_FILE = 2;
constexpr int PATH_OTHER = 3;  // a device, a pipe, ...: nothing to read as a file
int PathKind(const char* path, uint64_t* size);
// Reads exactly `size` bytes at `offset` of a file opened for reading in
// binary; false on an error or a file too short.
bool ReadFileAt(std::FILE* file, void* buffer, size_t size, uint64_t offset);

// ---- A folder that shows some of another's files ----------------------------------
// A library that opens files by name in a folder it is handed can be kept
// from some of them: the folder to hand it instead of `folder` (empty: the
// working folder), in which the files `shown` (names in `folder`) are
// found and the files `hidden` are not, until EndFolderView. On Linux a
// private folder of links to the shown files; on Windows, where an
// ordinary program may make no links, the folder itself, each hidden file
// held open so that nothing else can open it. False, with no view, when it
// cannot be made. One view at a time.
bool MakeFolderView(const char* folder, const std::vector<std::string>& shown,
                    const std::vector<std::string>& hidden, std::string& view);
void EndFolderView();

// ---- Standard input and output ---------------------------------------------------
// Standard output unbuffered, and no signal of the interface ends the engine:
// neither a vanished reader halfway through a line nor the interrupt an
// xboard-type GUI sends before it has read that the engine wants none
// (sigint=0), which may come while the engine is still starting.
void PrepareStandardOutput();
// Prepares standard input; true when it is a pipe or a file, false when it
// is a console a person types into.
bool SetUpStandardInput();
// Waits for input and reads what there is, at most `size` bytes: the number
// read, 0 at the end of input, -1 when the read failed.
int ReadStandardInput(char* buffer, int size);
// Reads what input waits without waiting for more: the number read, 0 when
// nothing waits, -1 at the end of input. Only a system without threads
// needs it, where the engine's own thread takes in its input whenever it
// looks for a line; a page gets its turn to hand input over here.
int ReadWaitingInput(char* buffer, int size);

// ---- Memory ---------------------------------------------------------------------------
// The largest transposition table the address space can hold (MB): a
// WebAssembly engine's memory ends at 2 GB, engine and page included.
#ifdef __EMSCRIPTEN__
constexpr int LARGEST_TABLE_MB = 1024;
#else
constexpr int LARGEST_TABLE_MB = 2048;
#endif
// A large block, on large pages where the system offers them, all zero
// (the system hands its pages over as they are first written); null when
// there is not enough memory.
void* AllocateLargeMemory(size_t bytes);
void FreeLargeMemory(void* memory, size_t bytes);
