// The tablebases at start-up and when the GUI changes their folder or
// scheme.
#pragma once
#include <string>
#include <vector>

// Starts the library with the settings and shows the sample positions.
void StartTablebases();
// Starts the library again with the folder and scheme now set, checking the
// tables as at start-up but printing nothing: whether the tables are used
// (the five-piece test decides), and in *pAnswered one bit for each sample
// position that answered (bit 0: three pieces, 1: four, 2: five).
int RestartTablebases(int* pAnswered);
// The folder the library was last started with.
const char* StartedTablebaseFolder();
// A line for each table file refused at the library's last start
// ("tablebase file PATH not used: REASON").
std::vector<std::string> RefusedTableLines();
constexpr int MIN_TB_COMPRESSION = 1;
constexpr int MAX_TB_COMPRESSION = 4;
// A new tablebase folder from the GUI, used from the library's next start;
// false, with nothing changed, when the name does not fit.
bool SetTablebaseFolder(const char* folder);
