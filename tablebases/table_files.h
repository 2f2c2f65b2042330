// The tablebase files of a folder checked before the probing library sees
// them: the library trusts a file's header and block index, and reads out of
// its arrays for a file that is empty, cut short or of another kind.
#pragma once
#include <string>
#include <vector>

// The schemes the library has names for: 0, tables stored as they are
// (.gtb), and 1 to 9, compressed (.gtb.cp1 to .gtb.cp9; Debian's are 1 to 4).
constexpr int UNCOMPRESSED_SCHEME = 0;
constexpr int LAST_TABLE_SCHEME = 9;

struct TableFile {
  std::string sName;    // the name the library opens in the folder ("kpk.gtb.cp4")
  std::string sPath;    // the folder's path and the name
  std::string sReason;  // empty for a sound file: what is wrong otherwise
};

// The files of `folder` the library would open for a compressed `scheme`,
// each checked; tables not there are left out. An empty folder is the
// working folder, as for the library. Tables stored as they are have no
// index to trust: the library reads at most a block of them at a time
// wherever it asks, and none is checked.
std::vector<TableFile> CheckTableFolder(const char* folder, int scheme);
// The reason a file is no table for the endgame `name` ("kpk") of the
// scheme; empty when it is sound. Exposed for tests.
std::string TableFileProblem(const char* path, const char* name);
