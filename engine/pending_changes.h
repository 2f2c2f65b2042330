// Changes that wait until no search runs: the table's size and clearing,
// and the tablebases' restart.
#pragma once

// The table's size, its clearing and the tablebases' restart never change
// under a running search: they are queued here and applied only while no
// search runs, when a protocol handler asks at an idle moment, at the
// xboard main loop's wait for input, or when the next search starts.
void RequestHashSize(long long megabytes);  // by the rule of hashsize=
void RequestClearHash();
void RequestTablebaseRestart();
int SettingsPending();
void ApplyPendingOptions();
// Think, with whatever waits applied first and the search marked as running.
// A new table not yet ready is waited for by a search that no clock ends;
// one on the clock starts at once with the table there is.
int RunSearch();
int SearchRunning();
// A GUI asks whether the engine is ready (isready, ping): what waits is
// applied, and a new table is waited for, up to a second. The engine answers
// then in any case and goes on with the table it has until the new one is.
void SettleForGui();
// The table at start-up, of the size the settings give: a large one is made
// ready in the background while a small one serves. False when there is no
// memory for it.
bool MakeFirstHashTable();
// "allocating hash table of ... size", on the screen and in the log.
void ReportHashTableSize();
