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
int RunSearch();
int SearchRunning();
// "allocating hash table of ... size", on the screen and in the log.
void ReportHashTableSize();
