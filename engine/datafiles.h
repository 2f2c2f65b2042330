// Where the engine finds its data files: the working folder first, then
// the data folder of an installed engine.
#pragma once
#include <cstddef>

constexpr int DATA_PATH_SIZE = 4096;
// The data folder of an installed engine, <program folder>/../share/games/tharlen;
// empty when the engine is not installed there.
extern char szDataFolder[DATA_PATH_SIZE];
void FindDataFolder();
// The path to open for the data file `name`: the name itself when the working
// folder has the file, else the data folder's copy when there is one, else the
// name again.
const char* DataFilePath(const char* name, char* path, size_t size);
// The same for a folder (the logs, the tablebases).
const char* DataFolderPath(const char* name, char* path, size_t size);
// Hands the book the paths of its files.
void FindBookFiles();
// An installed engine with no tablebase folder set uses Debian's tables of the
// configured compression scheme.
void ChooseTablebaseFolder();
