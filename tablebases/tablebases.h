// The engine's side of the Gaviota tablebase probing library.
#pragma once

extern int bTablebases;

void StartTablebases();
int ProbeTablebase(int cacheOnly);
void StopTablebases();
