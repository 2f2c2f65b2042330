// The settings file, Tharlen.ini, read once at start-up.
#pragma once
#include "platform/platform.h"

constexpr int TB_FOLDER_SIZE = 256;
extern char szTablebaseFolder[TB_FOLDER_SIZE];
extern int nTablebaseCompression;
void ReadIniFile();
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = LARGEST_TABLE_MB;
// Size in megabytes chosen for a hashsize value; *pClamped tells whether the
// value had to be brought into 1..MAX_HASH_MB.
int HashSizeMegabytes(long long value, int* pClamped);
