/*
 * Records the calls made to the Gaviota probing functions and answers probes from a table that a
 * test fills, so no table files are read. The extern "C" functions at the end append a Call to one
 * shared log, and the two probe functions also look up their reply. A position is matched by a
 * text key built from the side to move and the pieces, whether it comes from probe arguments or
 * from a FEN. Log, answers and switches are globals that outlive a test, so Reset comes first,
 * then the answers, then the code under test.
 */
#include "gtb_double.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

namespace gtb_double {
namespace {

// Longest list read from a probe before giving up on its end marker.
constexpr size_t MAX_LIST = 17;

// Calls in the order they arrived; a later push may move the elements, so references into it do
// not last.
std::vector<Call> g_calls;
// Keyed by KeyOf or KeyOfFen, which must keep building identical text for the same position.
std::map<std::string, Answer> g_answers;
Answer g_default;
bool g_softMisses = false;
char g_initInfo[] = "";

using Entry = std::pair<unsigned, unsigned>;  // square, piece

// Sorting makes the key independent of the order in which the caller lists its pieces. En passant
// square and castling rights are left out, so positions that differ only in these share one
// answer.
std::string KeyOfLists(unsigned side, std::vector<Entry> white, std::vector<Entry> black) {
  std::sort(white.begin(), white.end());
  std::sort(black.begin(), black.end());
  std::ostringstream key;
  key << side << '|';
  for (const Entry& e : white) key << e.first << ':' << e.second << ' ';
  key << '|';
  for (const Entry& e : black) key << e.first << ':' << e.second << ' ';
  return key.str();
}

// A square without a matching piece gets piece 0 and so still shows in the key; surplus pieces are
// dropped.
std::vector<Entry> Pair(const std::vector<unsigned>& squares, const std::vector<unsigned>& pieces) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < squares.size(); ++i) entries.emplace_back(squares[i], i < pieces.size() ? pieces[i] : 0u);
  return entries;
}

size_t PathCount(const char** paths) {
  size_t n = 0;
  while (paths && paths[n]) ++n;
  return n;
}

Call Probe(Fn fn, unsigned stm, unsigned epsq, unsigned castles, const unsigned* wSQ, const unsigned* bSQ,
           const unsigned char* wPC, const unsigned char* bPC) {
  Call call(fn);
  call.side = stm;
  call.epSquare = epsq;
  call.castles = castles;
  // One flag covers all four lists: a single list without its end marker clears it. A marker at
  // index 16, after 16 entries, still counts as an end.
  bool ended = true;
  auto readSquares = [&ended](const unsigned* list, std::vector<unsigned>& out) {
    size_t i = 0;
    for (; i < MAX_LIST && list[i] != tb_NOSQUARE; ++i) out.push_back(list[i]);
    if (i == MAX_LIST) ended = false;
  };
  auto readPieces = [&ended](const unsigned char* list, std::vector<unsigned>& out) {
    size_t i = 0;
    for (; i < MAX_LIST && list[i] != tb_NOPIECE; ++i) out.push_back(list[i]);
    if (i == MAX_LIST) ended = false;
  };
  readSquares(wSQ, call.whiteSquares);
  readSquares(bSQ, call.blackSquares);
  readPieces(wPC, call.whitePieces);
  readPieces(bPC, call.blackPieces);
  call.terminated = ended;
  return call;
}

int AnswerProbe(const Call& call, unsigned* tbinfo, unsigned* plies) {
  // Logged before the lookup, so probes that miss are counted too.
  g_calls.push_back(call);
  const auto it = g_answers.find(KeyOf(call));
  const Answer answer = it == g_answers.end() ? g_default : it->second;
  *tbinfo = answer.info;
  *plies = answer.plies;
  // The outcome fields are already written here, so a forced miss leaves a plausible result behind
  // a return value of 0.
  if (call.fn == Fn::ProbeSoft && g_softMisses) return 0;
  return answer.found ? 1 : 0;
}

}  // namespace

const char* FnName(Fn fn) {
  switch (fn) {
    case Fn::PathsInit:
      return "tbpaths_init";
    case Fn::PathsAdd:
      return "tbpaths_add";
    case Fn::PathsDone:
      return "tbpaths_done";
    case Fn::Init:
      return "tb_init";
    case Fn::Done:
      return "tb_done";
    case Fn::CacheInit:
      return "tbcache_init";
    case Fn::CacheDone:
      return "tbcache_done";
    case Fn::StatsReset:
      return "tbstats_reset";
    case Fn::ProbeHard:
      return "tb_probe_hard";
    case Fn::ProbeSoft:
      return "tb_probe_soft";
  }
  return "?";
}

void Reset() {
  g_calls.clear();
  g_answers.clear();
  g_default = Answer{};
  g_softMisses = false;
}

void SetDefault(const Answer& answer) { g_default = answer; }
// A second answer for the same position replaces the first; the FEN's castling, en passant and
// counter fields make no difference.
void SetAnswer(const std::string& fen, const Answer& answer) { g_answers[KeyOfFen(fen)] = answer; }
void SetSoftProbesMiss(bool miss) { g_softMisses = miss; }

const std::vector<Call>& Calls() { return g_calls; }

// Returns copies, hard and soft probes together in call order, which stay valid after Reset.
std::vector<Call> Probes() {
  std::vector<Call> probes;
  for (const Call& c : g_calls) {
    if (c.fn == Fn::ProbeHard || c.fn == Fn::ProbeSoft) probes.push_back(c);
  }
  return probes;
}

std::vector<Fn> Functions() {
  std::vector<Fn> fns;
  for (const Call& c : g_calls) fns.push_back(c.fn);
  return fns;
}

int ProbeCount(const std::string& fen) {
  const std::string key = KeyOfFen(fen);
  int n = 0;
  for (const Call& c : Probes()) n += KeyOf(c) == key ? 1 : 0;
  return n;
}

std::string KeyOf(const Call& probe) {
  return KeyOfLists(probe.side, Pair(probe.whiteSquares, probe.whitePieces),
                    Pair(probe.blackSquares, probe.blackPieces));
}

// Squares count from a1 = 0 to h8 = 63 and pieces from pawn = 1 to king = 6, the numbering the
// probe arguments must share. For "8/8/8/4k3/8/8/8/K6R b" White gives 0:6 and 7:4, Black 36:6,
// since e5 is 4 * 8 + 4.
std::string KeyOfFen(const std::string& fen) {
  std::vector<Entry> white, black;
  int rank = 7, file = 0;
  size_t i = 0;
  for (; i < fen.size() && fen[i] != ' '; ++i) {
    const char c = fen[i];
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      const char* letters = "pnbrqk";
      // Setting bit 0x20 lowers the letter, so one list serves both colours; an unknown letter
      // becomes piece 0.
      const char* at = std::strchr(letters, c | 0x20);
      const unsigned piece = at ? static_cast<unsigned>(at - letters) + 1 : 0;
      const unsigned square = static_cast<unsigned>(rank * 8 + file);
      (c >= 'a' ? black : white).emplace_back(square, piece);
      ++file;
    }
  }
  // A FEN that ends after the board counts as White to move.
  const unsigned side = i + 1 < fen.size() && fen[i + 1] == 'b' ? tb_BLACK_TO_MOVE : tb_WHITE_TO_MOVE;
  return KeyOfLists(side, white, black);
}

}  // namespace gtb_double

using gtb_double::Call;
using gtb_double::Fn;
using gtb_double::g_calls;

extern "C" {

const char** tbpaths_init(void) {
  // A single null pointer: an empty list that already has its end marker.
  const char** paths = static_cast<const char**>(std::calloc(1, sizeof(const char*)));
  Call call(Fn::PathsInit);
  call.pathsOut = paths;
  g_calls.push_back(call);
  return paths;
}

const char** tbpaths_add(const char** ps, const char* newpath) {
  if (!newpath) return ps;
  const size_t n = gtb_double::PathCount(ps);
  // Room for the n old entries, the new one and the null that calloc leaves at the end.
  const char** paths = static_cast<const char**>(std::calloc(n + 2, sizeof(const char*)));
  for (size_t i = 0; i < n; ++i) paths[i] = ps[i];
  paths[n] = strdup(newpath);
  Call call(Fn::PathsAdd);
  call.pathsIn = ps;
  call.pathsOut = paths;
  call.folders.push_back(newpath);
  g_calls.push_back(call);
  // Only the old array is freed, as its strings now belong to the new one. The logged pathsIn is
  // therefore good for comparing addresses, not for reading.
  std::free(ps);  // the old list gives way to the longer one, as the library does
  return paths;
}

const char** tbpaths_done(const char** ps) {
  Call call(Fn::PathsDone);
  call.pathsIn = ps;
  g_calls.push_back(call);
  // The strings are the strdup copies from tbpaths_add, so they go before the array that holds
  // them.
  for (size_t i = 0; ps && ps[i]; ++i) std::free(const_cast<char*>(ps[i]));
  std::free(ps);
  return nullptr;
}

char* tb_init(int verbosity, int compression_scheme, const char** paths) {
  Call call(Fn::Init);
  call.verbosity = verbosity;
  call.scheme = compression_scheme;
  call.pathsIn = paths;
  for (size_t i = 0; paths && paths[i]; ++i) call.folders.push_back(paths[i]);
  g_calls.push_back(call);
  // Static storage that the caller must not free.
  return gtb_double::g_initInfo;
}

void tb_done(void) { g_calls.push_back(Call(Fn::Done)); }

int tbcache_init(size_t cache_mem, int wdl_fraction) {
  Call call(Fn::CacheInit);
  call.cacheBytes = cache_mem;
  call.wdlFraction = wdl_fraction;
  g_calls.push_back(call);
  return 1;
}

void tbcache_done(void) { g_calls.push_back(Call(Fn::CacheDone)); }

void tbstats_reset(void) { g_calls.push_back(Call(Fn::StatsReset)); }

int tb_probe_hard(unsigned stm, unsigned epsq, unsigned castles, const unsigned* inp_wSQ, const unsigned* inp_bSQ,
                  const unsigned char* inp_wPC, const unsigned char* inp_bPC, unsigned* tbinfo, unsigned* plies) {
  return gtb_double::AnswerProbe(
      gtb_double::Probe(Fn::ProbeHard, stm, epsq, castles, inp_wSQ, inp_bSQ, inp_wPC, inp_bPC), tbinfo, plies);
}

int tb_probe_soft(unsigned stm, unsigned epsq, unsigned castles, const unsigned* inp_wSQ, const unsigned* inp_bSQ,
                  const unsigned char* inp_wPC, const unsigned char* inp_bPC, unsigned* tbinfo, unsigned* plies) {
  return gtb_double::AnswerProbe(
      gtb_double::Probe(Fn::ProbeSoft, stm, epsq, castles, inp_wSQ, inp_bSQ, inp_wPC, inp_bPC), tbinfo, plies);
}

}  // extern "C"
