// The engine's side of the Gaviota tablebase probing library.
#pragma once

extern int bTablebases;

void StartTablebases();
// Starts the library again with the folder and scheme now set, checking the
// tables as at start-up but printing nothing: whether the tables are used
// (the five-piece test decides), and in *pAnswered one bit for each test
// position that answered (bit 0: three pieces, 1: four, 2: five).
int RestartTablebases(int* pAnswered);
int ProbeTablebase(int cacheOnly);
void StopTablebases();
