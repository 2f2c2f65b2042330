// A stand-in for the Gaviota probing library. It defines the same C entry
// points the engine calls, answers probes the way a test tells it to, and
// records every call with what was passed, in order.
#pragma once
#include <gtb-probe.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gtb_double {

enum class Fn { PathsInit, PathsAdd, PathsDone, Init, Done, CacheInit, CacheDone, StatsReset, ProbeHard, ProbeSoft };

const char* FnName(Fn fn);

struct Call {
  explicit Call(Fn f) : fn(f) {}
  Fn fn;
  // Folder lists: the one passed in (tbpaths_add, tb_init, tbpaths_done) and
  // the one handed back (tbpaths_init, tbpaths_add, tbpaths_done).
  const char** pathsIn = nullptr;
  const char** pathsOut = nullptr;
  std::vector<std::string> folders;  // tbpaths_add: the new folder; tb_init: the whole list
  int verbosity = 0;                 // tb_init
  int scheme = 0;                    // tb_init
  size_t cacheBytes = 0;             // tbcache_init
  int wdlFraction = 0;               // tbcache_init
  // Probes: the position as passed. The lists hold the entries before the end
  // markers; `terminated` tells whether both markers (64 and 0) were found.
  unsigned side = 0;
  unsigned epSquare = 0;
  unsigned castles = 0;
  std::vector<unsigned> whiteSquares, blackSquares;
  std::vector<unsigned> whitePieces, blackPieces;
  bool terminated = false;
};

struct Answer {
  bool found = false;
  unsigned info = tb_UNKNOWN;  // written to the caller also when not found
  unsigned plies = 0;
};

// Forgets all calls and answers; every probe then answers false.
void Reset();
// The answer of every position that has none of its own.
void SetDefault(const Answer& answer);
// The answer for the position of a FEN text (placement and side to move).
void SetAnswer(const std::string& fen, const Answer& answer);
// Cache-only probes answer false whatever is set, as with a cold cache.
void SetSoftProbesMiss(bool miss);

const std::vector<Call>& Calls();
std::vector<Call> Probes();  // hard and soft probes only
std::vector<Fn> Functions();
// How often the position of a FEN text was probed, hard and soft.
int ProbeCount(const std::string& fen);
// The position of a probe as "side|white square:piece ...|black ...", with
// each side's pieces sorted; the same form for a FEN text.
std::string KeyOf(const Call& probe);
std::string KeyOfFen(const std::string& fen);

}  // namespace gtb_double
