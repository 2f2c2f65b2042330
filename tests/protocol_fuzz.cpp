// A protocol fuzzer: random mixes of real commands in every engine mode,
// malformed arguments, bad positions, bad move words, overlong lines and raw
// bytes, fed through a pipe to the real engine with small random pauses, so
// that many of them arrive while a search runs. After each run the engine is
// brought to a known state (analysis left with `exit` when the fuzzer's own
// model says it is on; then new, force, setboard, eval) and must answer,
// then end with status 0 on quit. A run fails when the engine crashes,
// reports a sanitizer error, stops reading, ends on its own or does not
// answer in time.
//
// Every run draws everything it sends from a generator seeded with the run's
// seed, so a failing run is replayed exactly with --seed S --runs 1.
//
//   tharlen_fuzz [--seed S|time] [--runs N] [--verbose] [--out DIR]
//                [--answer-ms MS] [--max-failures N] [--skip KIND,...]
//                [--shrink] [--tries N] [--log] [--replay FILE] [--threads N]
//
//   --seed S        first seed (default 1; "time": the clock's); run i uses
//                   seed S+i
//   --runs N        number of runs (default 100)
//   --verbose       prints every line sent and the engine's output
//   --out DIR       where the transcripts of failing runs go (default .)
//   --answer-ms MS  how long the engine may take to answer eval and to end
//                   after quit (default 20000: a searching engine reads one
//                   line per input poll, and a sanitized engine on a busy
//                   machine polls only every few tenths of a second)
//   --max-failures  stop after this many failing runs (default 5)
//   --skip KINDS    leave kinds of lines out: command, argument, fen, move,
//                   long, raw, spacing; perft (huge perft depths), clock
//                   (out-of-range numbers for time, otim and level),
//                   fen-numbers (positions with numbers of ten digits)
//   --shrink        after a failure, drop lines while the run still fails
//                   the same way; writes the smallest list found
//   --tries N       runs of each candidate while shrinking (default 3)
//   --log           every run keeps the engine's trace log (logfile=1); a
//                   failing run's transcript ends with it
//   --replay FILE   sends the lines of FILE instead of random ones: one line
//                   each, "<pause ms> <text>", text escaped as the
//                   transcripts write it (\n \r \t \\ \xHH); # starts a
//                   comment, "ini <text>" gives the settings file
//   --threads N     every run's engine searches on N threads (threads=N in
//                   its settings file; the mix may still send cores)
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// The position the fuzzer sets at the end of every run; the generator never
// uses it, so its evaluation line can only be the answer to the final eval.
const char* kKnownFen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char* kKnownEval = "static evaluation of 6k1/5ppp/8/8/8/8/8/R5K1 w - - ";


// ---- Text helpers ---------------------------------------------------------

std::string Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Escaped text back to bytes; false on a bad escape.
bool Unescape(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\': bytes += '\\'; break;
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'x': {
        if (i + 2 >= text.size()) return false;
        const std::string hex = text.substr(i + 1, 2);
        char* end = nullptr;
        const long value = std::strtol(hex.c_str(), &end, 16);
        if (hex.size() != 2 || *end) return false;
        bytes += static_cast<char>(value);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// The command word of one input line as the engine reads it: the line is a
// C string (a NUL ends it), the word the first run of non-blanks.
std::string CommandWord(const std::string& line) {
  const std::string text = line.substr(0, line.find('\0'));
  const char* blanks = " \t\n\v\f\r";
  const size_t start = text.find_first_not_of(blanks);
  if (start == std::string::npos) return "";
  const size_t end = text.find_first_of(blanks, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- What is sent ----------------------------------------------------------

// One write to the engine: bytes that end with a line end, after a pause.
struct Chunk {
  int pauseMs;
  std::string bytes;
};

// What a run sends: the settings file, the random lines, and the pauses of
// the final check.
struct Case {
  std::string ini;
  std::vector<Chunk> chunks;
  std::vector<int> finalPauses;
};

// The fuzzer's model of the engine: only whether it analyses, which decides
// what `exit` does. Commands end analysis only with `exit` and start it with
// `analyze`, whatever else happens.
struct Model {
  bool analysing = false;

  // Applies the lines of `bytes`; false when one of them would end the
  // engine (quit, or exit outside analysis): the fuzzer never sends those.
  bool Apply(const std::string& bytes) {
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      const std::string word = CommandWord(bytes.substr(start, end - start));
      if (word == "quit") return false;
      if (word == "exit") {
        if (!analysing) return false;
        analysing = false;
      } else if (word == "analyze") {
        analysing = true;
      }
      start = end + 1;
    }
    return true;
  }
};

bool ModelAllows(const std::vector<Chunk>& chunks, Model* end = nullptr) {
  Model model;
  for (const Chunk& c : chunks) {
    if (!model.Apply(c.bytes)) return false;
  }
  if (end) *end = model;
  return true;
}

// The final check's lines: leave analysis, then a known position to evaluate.
std::vector<std::string> FinalLines(const std::vector<Chunk>& chunks) {
  Model model;
  ModelAllows(chunks, &model);
  std::vector<std::string> lines;
  if (model.analysing) lines.push_back("exit\n");
  lines.push_back("new\n");
  lines.push_back("force\n");
  lines.push_back(std::string("setboard ") + kKnownFen + "\n");
  lines.push_back("eval\n");
  return lines;
}

// ---- The generator ---------------------------------------------------------

class Generator {
 public:
  Generator(uint64_t seed, const std::set<std::string>& skip) : rng_(seed), skip_(skip) {}

  Case Make() {
    Case c;
    c.ini = "hashsize=1\n";
    if (Chance(0.25)) c.ini += "logfile=1\n";
    if (Chance(0.25) && access("/usr/share/gaviotatb/gtb4", R_OK) == 0) {
      c.ini += "egtbfolder=/usr/share/gaviotatb/gtb4\n";
    }
    if (Chance(0.1)) c.ini += "kibitz=1\n";
    const int count = 4 + static_cast<int>(Below(33));
    std::vector<Chunk> script;  // a scenario's lines still to send, last first
    for (int i = 0; i < count || !script.empty(); ++i) {
      if (script.empty() && Chance(0.12)) script = Scenario();
      Chunk chunk;
      chunk.pauseMs = Chance(0.15) ? 0 : static_cast<int>(Below(21));
      if (!script.empty()) {
        chunk = script.back();
        script.pop_back();
        if (chunk.pauseMs < 0) chunk.pauseMs = static_cast<int>(Below(21));
        model_.Apply(chunk.bytes);  // scenarios never end the engine
        c.chunks.push_back(chunk);
        continue;
      }
      for (;;) {
        chunk.bytes = Line();
        Model trial = model_;
        if (trial.Apply(chunk.bytes)) {
          model_ = trial;
          break;
        }
      }
      c.chunks.push_back(chunk);
    }
    for (int i = 0; i < 5; ++i) c.finalPauses.push_back(static_cast<int>(Below(21)));
    return c;
  }

 private:
  uint64_t Below(uint64_t n) { return n ? rng_() % n : 0; }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }
  bool Skipped(const char* kind) const { return skip_.count(kind) > 0; }

  // Short scripts that bring the engine into a mode random lines rarely
  // reach: thinking on a fast clock, pondering on the opponent's time, an
  // analysis that runs into its depth limit, a game played move by move.
  // Steps with a pause of -1 get a random small one; longer pauses give the
  // engine time to move. Returned last step first.
  std::vector<Chunk> Scenario() {
    std::vector<Chunk> steps;
    auto add = [&](const std::string& line, int pause = -1) { steps.push_back({pause, line + "\n"}); };
    const std::vector<std::string> replies = {"e7e5", "d7d5", "c7c5", "g8f6", "e7e6", "c7c6", "b8c6", "d7d6"};
    switch (Below(5)) {
      case 0:  // pondering: the engine moves at once, then ponders on its predicted reply
        add("new");
        add("hard");
        add(Chance(0.5) ? "level 0 1 0" : "level 40 1 0");
        add("time " + std::to_string(100 + Below(500)));
        add("otim " + std::to_string(100 + Below(500)));
        add("go");
        for (int moves = static_cast<int>(1 + Below(3)); moves > 0; --moves) {
          add("time " + std::to_string(100 + Below(500)), static_cast<int>(100 + Below(400)));
          add("otim " + std::to_string(100 + Below(500)));
          add(Pick(replies));
        }
        break;
      case 1:  // thinking in a set position on a short clock
        add("force");
        add("setboard " + GoodFen());
        add("time " + std::to_string(20 + Below(300)));
        add("go");
        break;
      case 2:  // an analysis that soon reaches its depth limit, then commands there
        add("setboard " + std::string(Chance(0.5) ? "8/8/8/8/8/8/8/K6k w - - 0 1" : "k7/8/8/8/8/8/8/K7 b - - 0 1"));
        add("analyze");
        add("post", static_cast<int>(100 + Below(400)));
        break;
      case 3:  // a game the engine plays move by move against replies
        add("new");
        add(Chance(0.5) ? "easy" : "hard");
        add("time " + std::to_string(50 + Below(200)));
        add("white");
        add("go");
        add(Pick(replies), static_cast<int>(50 + Below(300)));
        add("undo");
        add("remove");
        break;
      default:  // analysis of a game position with moves entered during it
        add("new");
        add("analyze");
        add("e2e4");
        add(Pick(replies));
        add("undo");
        add(".");
        break;
    }
    std::vector<Chunk> reversed(steps.rbegin(), steps.rend());
    return reversed;
  }

  std::string Line() {
    struct Kind {
      const char* name;
      int weight;
    };
    static const std::vector<Kind> kinds = {
        {"command", 50}, {"argument", 14}, {"fen", 8}, {"move", 10}, {"long", 5}, {"raw", 6}, {"spacing", 7},
    };
    int total = 0;
    for (const Kind& k : kinds) total += Skipped(k.name) ? 0 : k.weight;
    if (total == 0) return Command() + "\n";
    int roll = static_cast<int>(Below(static_cast<uint64_t>(total)));
    std::string name = "command";
    for (const Kind& k : kinds) {
      if (Skipped(k.name)) continue;
      if (roll < k.weight) {
        name = k.name;
        break;
      }
      roll -= k.weight;
    }
    if (name == "argument") return BadArgument() + "\n";
    if (name == "fen") return "setboard " + BadFen() + "\n";
    if (name == "move") return BadMove() + "\n";
    if (name == "long") return LongLine() + "\n";
    if (name == "raw") return RawBytes();
    if (name == "spacing") return Spacing();
    return Command() + "\n";
  }

  std::string Number() {
    static const std::vector<std::string> numbers = {
        "0", "1", "2", "5", "30", "40", "100", "300", "6000", "30000", "-1", "-100", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "4294967296", "99999999999999999999", "abc", "1.5", "0.1", "1e9", "0x10",
        "+7", "", "00000000000000000000000000000000000000001", "9:99", "-0", "--5", "1,000",
    };
    return Pick(numbers);
  }

  std::string GoodFen() {
    static const std::vector<std::string> fens = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
        "8/8/8/8/8/8/8/K6k w - - 0 1",
        "8/8/8/8/8/8/8/K6k b - - 0 1",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
        "8/4P2k/8/8/8/8/8/4K3 w - - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "k7/8/1K6/8/8/8/8/7R w - - 0 1",
        "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "k7/8/1Q6/8/8/8/8/7K b - - 0 1",
        "8/8/8/4k3/8/8/4K3/7R w - - 99 120",
        "8/8/4k3/8/8/4K3/8/7q w - - 0 1",
        "2k5/8/8/8/8/8/8/R3K2R w KQ - 0 1",
        "8/1P6/8/8/8/8/6p1/K6k w - - 0 1",
        "8/8/8/8/8/2k5/1q6/K7 w - - 0 1",
        // Chess960 start arrays and castling set-ups, in either FEN form.
        "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
        "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 1",
        "rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR b GBgb - 0 1",
        "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2R2KR1 w GCgc - 0 1",
    };
    return Pick(fens);
  }

  // A damaged position; with fen-numbers skipped, none with a number of ten
  // digits or more.
  std::string BadFen() {
    for (;;) {
      const std::string fen = AnyBadFen();
      if (!Skipped("fen-numbers") || !HasLongNumber(fen)) return fen;
    }
  }

  static bool HasLongNumber(const std::string& text) {
    int run = 0;
    for (char c : text) {
      run = c >= '0' && c <= '9' ? run + 1 : 0;
      if (run >= 10) return true;
    }
    return false;
  }

  std::string AnyBadFen() {
    static const std::vector<std::string> bad = {
        "", " ", "x", "8/8/8/8/8/8/8/8 w - - 0 1", "8/8/8/8/8/8/8/K7 w - - 0 1", "kk6/8/8/8/8/8/8/K7 w - - 0 1",
        "k7/8/8/8/8/8/8/K6r b - - 0 1", "k6P/8/8/8/8/8/8/K7 w - - 0 1", "p6k/8/8/8/8/8/8/K7 w - - 0 1",
        "9/8/8/8/8/8/8/K6k w - - 0 1", "ppppppppp/8/8/8/8/8/8/K6k w - - 0 1", "88888888/8/8/8/8/8/8/K6k w - - 0 1",
        "8/8/8/8/8/8/8/8/8/8/K6k w - - 0 1", "K6k w - - 0 1", "8/8/8/8/8/8/8/K6k", "8/8/8/8/8/8/8/K6k x - - 0 1",
        "8/8/8/8/8/8/8/K6k w KQkq - 0 1", "8/8/8/8/8/8/8/K6k w - e9 0 1", "8/8/8/8/8/8/8/K6k w - z3 0 1",
        "8/8/8/8/8/8/8/K6k w - e3 0 1", "8/8/8/8/8/8/8/K6k w - - -5 -1",
        "8/8/8/8/8/8/8/K6k w - - 99999999999 99999999999", "KKKKKKKK/kkkkkkkk/8/8/8/8/8/8 w - - 0 1",
        "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/K6k w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra words here",
        "////////", "8/8/8/8/8/8/8/K6k\tw\t-\t-\t0\t1", "8/8/8/8/8/8/8/K6X w - - 0 1",
        "1n1n1n1n/n1n1n1n1/8/8/8/8/8/K6k w - - 0 1", "7k/8/8/8/8/8/8/K7 b - - 0 1",
        "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "k7/PPPPPPPP/8/8/8/8/pppppppp/K7 w - - 0 1",
    };
    if (Chance(0.35)) {
      // A good position, damaged: cut, or a few characters changed.
      std::string fen = GoodFen();
      if (Chance(0.4)) return fen.substr(0, Below(fen.size()));
      const int edits = 1 + static_cast<int>(Below(4));
      for (int i = 0; i < edits && !fen.empty(); ++i) {
        const size_t at = Below(fen.size());
        static const std::string alphabet = "pnbrqkPNBRQK12345678/ -wbKQkqa-h0123456789x\t";
        const char c = alphabet[Below(alphabet.size())];
        switch (Below(3)) {
          case 0: fen[at] = c; break;
          case 1: fen.insert(fen.begin() + static_cast<long>(at), c); break;
          default: fen.erase(at, 1); break;
        }
      }
      return fen;
    }
    if (Chance(0.1)) {
      std::string fen;
      const int ranks = 1 + static_cast<int>(Below(80));
      for (int i = 0; i < ranks; ++i) fen += (i ? "/" : "") + std::string(Chance(0.5) ? "8" : "K6k");
      return fen + " w - - 0 1";
    }
    return Pick(bad);
  }

  std::string GoodMove() {
    static const std::vector<std::string> moves = {
        "e2e4", "d2d4", "g1f3", "b1c3", "c2c4", "f2f4", "e7e5", "d7d5", "g8f6", "b8c6", "c7c5", "e7e6", "f1c4",
        "f8c5", "e1g1", "e8g8", "e1c1", "e8c8", "a1a2", "a1b1", "a1b2", "h1g1", "h1h2", "h8g8", "h8h7", "e7e8q",
        "e7e8n", "b7b8q", "g2g1q", "g2g1r", "e5f6", "a7a8q", "e2e3", "d7d6", "b6b7", "h1h8", "a8a7", "h7h8",
        "e1e2", "e8e7", "e3e2", "e4e3", "O-O", "O-O-O", "0-0", "g1h1", "g1b1", "f1g1", "e1b1", "g8h8", "e8g8",
    };
    return Pick(moves);
  }

  std::string BadMove() {
    static const std::vector<std::string> moves = {
        "e9e4", "z2z4", "e2", "e2e4e5e6", "E2E4", "e7e8k", "e7e8x", "0-0", "O-O", "O-O-O", "Nf3", "e4", "a1a1",
        "h8h9", "@@@@", "e2e4q", "i1i2", "e0e1", "a", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "e2-e4", "e2xe4",
        "usermove", "usermove e2e4", "e1g1x", "e7e8Q", "\xE2\x99\x9E", "1-0", "*",
    };
    return Pick(moves);
  }

  std::string Command() {
    switch (Below(44)) {
      case 0: return "xboard";
      case 1: return "protover 2";
      case 2: case 3: return "new";
      case 4: case 5: return "force";
      case 6: case 7: case 8: return "go";
      case 9: return Pick(std::vector<std::string>{"white", "black", "playother"});
      case 10: return Chance(0.5) ? "hard" : "easy";
      case 11: return Chance(0.5) ? "post" : "nopost";
      case 12: return Pick(std::vector<std::string>{"computer", "random", "hint", "bk", "draw", "."});
      case 13: return "?";
      case 14: return Chance(0.5) ? "undo" : "remove";
      case 15: return Pick(std::vector<std::string>{"result 1-0 {White mates}", "result 0-1", "result 1/2-1/2 {Draw}",
                                                  "result *"});
      case 16: case 17: case 18: return "analyze";
      case 19: case 20: return model_.analysing ? "exit" : "analyze";
      case 21: return Pick(std::vector<std::string>{"level 40 5 0", "level 0 2 12", "level 0 0:30 0", "level 1 0 0",
                                                  "level 0 1 1"});
      case 22: return "time " + std::to_string(Below(30000));
      case 23: return "otim " + std::to_string(Below(30000));
      case 24: return Chance(0.5) ? "st 5" : "sd 4";
      case 25: case 26: case 27: return "setboard " + GoodFen();
      case 28: return "loadfen " + GoodFen();
      case 29: return "perft " + std::to_string(1 + Below(3));
      case 30: case 31: return "eval";
      case 32: return "ping " + std::to_string(Below(100));
      case 33: return Pick(std::vector<std::string>{"name Someone", "rating 2000 1800", "ics freechess.org",
                                                  "accepted setboard", "rejected usermove", "variant normal",
                                                  "variant fischerandom", "variant fischerandom",
                                                  "pause", "resume", "edit", "memory 16", "cores 1"});
      case 34: return Pick(std::vector<std::string>{"option MultiPV=3", "option MultiPV=1", "option Clear Hash",
                                                  "option OwnBook=0", "option OwnBook=1", "option Trace Log=1",
                                                  "option Trace Log=0", "option Kibitz=1", "option Move Overhead=200",
                                                  "option GaviotaTbCompression=4", "option Frobnicate=1",
                                                  "option MultiPV=0", "option Clear Hash=1"});
      case 35: return Pick(std::vector<std::string>{"exclude " + GoodMove(), "include " + GoodMove(), "exclude all",
                                                  "include all", "exclude " + BadMove()});
      case 36: return Pick(std::vector<std::string>{"memory 2", "memory 1", "cores 2", "cores 300",
                                                  "egtpath gaviota /usr/share/gaviotatb/gtb4",
                                                  "egtpath gaviota /no/such/folder", "egtpath nalimov /x"});
      case 37: return Pick(std::vector<std::string>{"frobnicate", "setscore 10 5", "bk", "lift e2", "O-O"});
      default: return GoodMove();
    }
  }

  std::string BadArgument() {
    static const std::vector<std::string> commands = {
        "time", "otim", "level", "protover", "st", "sd", "ping", "memory", "cores", "rating", "result", "perft",
        "setboard", "loadfen", "usermove", "variant", "name", "analyze", "go", "new", "egtpath", "option",
        "exclude", "include",
    };
    const std::string command = Pick(commands);
    if (command == "perft") {
      // Depths the engine can count quickly, and nonsense; the huge ones
      // only when asked for. Every other depth takes minutes by design.
      std::vector<std::string> depths = {"", "0", "-1", "-2147483648", "abc", "1", "2", "3", "1.5", "0x3", "x 3"};
      if (!Skipped("perft")) depths.insert(depths.end(), {"2147483647", "999999", "99999999999999999999"});
      const std::string depth = Pick(depths);
      return depth.empty() ? command : command + " " + depth;
    }
    if (command == "level" && Skipped("clock")) {
      return "level " + std::to_string(Below(100)) + " " + std::to_string(Below(60)) + " " + std::to_string(Below(30));
    }
    if (command == "level") {
      std::string base = Number();
      if (Chance(0.3)) base += ":" + Number();
      return "level " + Number() + " " + base + " " + Number();
    }
    const int args = static_cast<int>(Below(4));
    std::string line = command;
    const bool clock = command == "time" || command == "otim";
    for (int i = 0; i < args; ++i) line += " " + (clock && Skipped("clock") ? std::to_string(Below(100000)) : Number());
    return line;
  }

  // A line longer than the engine's line buffer, often with a command right
  // where a 255-character reader would cut it.
  std::string LongLine() {
    static const std::vector<std::string> heads = {
        "name ", "setboard ", "result 1-0 {", "rating ", "ping ", "", "e2e4", "time 100 ", "level 40 5 0 ",
    };
    static const std::vector<std::string> hidden = {
        "analyze", "new", "go", "eval", "force", "undo", "e2e4", "perft 2", "hard", "quit", "exit",
        "setboard 8/8/8/8/8/8/8/K6k w - - 0 1",
    };
    std::string line = Pick(heads);
    size_t cut = 254 + Below(3);
    if (Chance(0.25)) cut = 256 + Below(4500);
    static const std::string fill = "abcdefgh12345678 /-xyz";
    while (line.size() < cut) line += Chance(0.9) ? 'x' : fill[Below(fill.size())];
    line += Pick(hidden);
    if (Chance(0.3)) line += std::string(Below(600), 'y');
    return line;
  }

  // Bytes of every kind, ending with a line end.
  std::string RawBytes() {
    std::string bytes;
    const int length = static_cast<int>(Below(80));
    for (int i = 0; i < length; ++i) {
      switch (Below(6)) {
        case 0: bytes += static_cast<char>(Below(32)); break;            // control characters, NUL included
        case 1: bytes += static_cast<char>(0x80 + Below(128)); break;    // high bytes
        case 2: bytes += '\r'; break;
        case 3: bytes += static_cast<char>(0x7f); break;
        default: bytes += static_cast<char>(0x20 + Below(95)); break;     // printable
      }
    }
    if (Chance(0.3)) bytes += Command();  // a command after the noise on the same line
    if (Chance(0.3)) bytes = Command() + bytes;
    return bytes + (Chance(0.3) ? "\r\n" : "\n");
  }

  // Real commands with odd spacing and line ends.
  std::string Spacing() {
    switch (Below(8)) {
      case 0: return "\n";
      case 1: return "\r\n";
      case 2: return std::string(1 + Below(5), ' ') + Command() + "\n";
      case 3: return "\t" + Command() + "\t\n";
      case 4: return Command() + "\r\n";
      case 5: return Command() + "\r\r\n";
      case 6: return Command() + "\n" + Command() + "\n";  // two lines in one write
      default: return std::string(Below(300), ' ') + "\n";
    }
  }

  std::mt19937_64 rng_;
  std::set<std::string> skip_;
  Model model_;
};

// ---- One run ---------------------------------------------------------------

struct Options {
  uint64_t seed = 1;
  int runs = 100;
  bool verbose = false;
  std::string out = ".";
  int answerMs = 20000;
  int maxFailures = 5;
  std::set<std::string> skip;
  bool shrink = false;
  int tries = 3;
  std::string replay;
  bool log = false;
  int threads = 0;  // 0: the settings file of the case says nothing
};

struct Outcome {
  std::string kind;     // empty: the run passed
  std::string message;
  std::string sent;     // transcript of what was sent, with times
  std::string output;   // everything the engine printed
  std::string log;      // the engine's own trace log, when it kept one
};

void Say(bool verbose, const std::string& text) {
  if (verbose) std::cout << text << std::flush;
}

Outcome Run(const Case& c, const Options& options, bool verbose) {
  Outcome outcome;
  TempFolder folder;
  folder.Write("Tharlen.ini", options.log ? c.ini + "logfile=1\n" : c.ini);
  EngineProcess engine(folder.Path());
  const long long start = NowMs();
  auto note = [&](const std::string& bytes) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%6lld ms] ", NowMs() - start);
    const std::string line = stamp + Escape(bytes) + "\n";
    outcome.sent += line;
    Say(verbose, "> " + line);
  };
  auto fail = [&](const std::string& kind, const std::string& message) {
    outcome.kind = kind;
    outcome.message = message;
  };
  auto send = [&](int pauseMs, const std::string& bytes, size_t index) {
    engine.Collect(pauseMs);
    if (!engine.Running()) {
      fail("ended", "the engine ended on its own before line " + std::to_string(index + 1) + " (status " +
                        std::to_string(engine.WaitExit(0)) + ", signal " + std::to_string(engine.Signal()) + ")");
      return false;
    }
    note(bytes);
    if (!engine.Write(bytes, options.answerMs)) {
      fail(engine.Running() ? "blocked" : "ended",
           engine.Running() ? "the engine stopped reading its input at line " + std::to_string(index + 1)
                            : "the engine ended while line " + std::to_string(index + 1) + " was sent");
      return false;
    }
    return true;
  };

  Say(verbose, "settings: " + Escape(c.ini) + "\n");
  bool ok = true;
  for (size_t i = 0; ok && i < c.chunks.size(); ++i) ok = send(c.chunks[i].pauseMs, c.chunks[i].bytes, i);
  if (ok) {
    const std::vector<std::string> final = FinalLines(c.chunks);
    for (size_t i = 0; ok && i < final.size(); ++i) {
      ok = send(i < c.finalPauses.size() ? c.finalPauses[i] : 10, final[i], c.chunks.size() + i);
    }
  }
  if (ok && !engine.WaitFor(kKnownEval, options.answerMs)) {
    engine.WaitExit(300);  // an engine whose output just ended is given time to be seen gone
    fail(engine.Running() ? "no-answer" : "ended",
         engine.Running() ? "no answer to the final eval within " + std::to_string(options.answerMs) + " ms"
                          : "the engine ended before it answered the final eval (status " +
                                std::to_string(engine.WaitExit(0)) + ", signal " + std::to_string(engine.Signal()) +
                                ")");
    ok = false;
  }
  if (ok) {
    note("quit\n");
    engine.Write("quit\n", options.answerMs);
    const int status = engine.WaitExit(options.answerMs);
    if (status != 0) {
      fail("exit-status", engine.Running() ? "the engine did not end within " + std::to_string(options.answerMs) +
                                                 " ms of quit"
                                           : "the engine ended with status " + std::to_string(status) +
                                                 ", signal " + std::to_string(engine.Signal()));
    }
  }
  engine.Collect(engine.Running() ? 200 : 0);
  outcome.output = engine.Output();
  outcome.log = ReadTheLog(folder);
  // A sanitizer report outweighs whatever else went wrong.
  for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "ERROR: UndefinedBehaviorSanitizer", "WARNING: ThreadSanitizer"}) {
    const size_t at = outcome.output.find(marker);
    if (at != std::string::npos) {
      // The whole line: UBSan names the source position before its message.
      const size_t from = outcome.output.rfind('\n', at);
      const size_t begin = from == std::string::npos ? 0 : from + 1;
      const size_t end = outcome.output.find('\n', at);
      std::string line = outcome.output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      while (line.rfind("> ", 0) == 0) line.erase(0, 2);  // prompts before it
      fail("sanitizer", line);
      break;
    }
  }
  if (!outcome.log.empty()) Say(verbose, "--- engine log:\n" + outcome.log + "\n");
  Say(verbose, "--- engine output:\n" + outcome.output + "\n--- " +
                   (outcome.kind.empty() ? std::string("passed") : "FAILED: " + outcome.message) + "\n");
  return outcome;
}

// ---- Transcripts and replay files -------------------------------------------

std::string ReplayText(const std::vector<Chunk>& chunks) {
  std::string text;
  for (const Chunk& c : chunks) {
    std::string bytes = c.bytes;
    if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    text += std::to_string(c.pauseMs) + " " + Escape(bytes) + "\n";
  }
  return text;
}

bool ReadReplay(const std::string& path, Case& c) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  c.ini = "hashsize=1\n";
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("ini ", 0) == 0) {  // "ini <escaped settings>"
      if (!Unescape(line.substr(4), c.ini)) return false;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    Chunk chunk;
    chunk.pauseMs = std::atoi(line.substr(0, space).c_str());
    if (!Unescape(space == std::string::npos ? "" : line.substr(space + 1), chunk.bytes)) {
      std::cerr << path << ":" << number << ": bad escape\n";
      return false;
    }
    chunk.bytes += "\n";
    c.chunks.push_back(chunk);
  }
  for (int i = 0; i < 5; ++i) c.finalPauses.push_back(10);
  return true;
}

std::string WriteTranscript(const Options& options, const std::string& name, const Case& c, const Outcome& o,
                            const std::string& how) {
  mkdir(options.out.c_str(), 0755);
  const std::string base = options.out + "/" + name;
  {
    std::ofstream out(base + ".txt", std::ios::binary);
    out << "fuzz run " << name << ": " << o.kind << ": " << o.message << "\n"
        << "replay: " << how << "\n\nsettings: " << Escape(c.ini) << "\n\nsent:\n"
        << o.sent << "\nengine output:\n"
        << o.output << "\n";
    if (!o.log.empty()) out << "\nengine log:\n" << o.log << "\n";
  }
  std::ofstream lines(base + ".lines", std::ios::binary);
  lines << "# " << name << ": " << o.kind << ": " << o.message << "\n"
        << "ini " << Escape(c.ini) << "\n"
        << ReplayText(c.chunks);
  return base + ".txt";
}

// ---- Shrinking -------------------------------------------------------------

bool FailsTheSameWay(const Case& c, const std::string& kind, const Options& options) {
  if (!ModelAllows(c.chunks)) return false;
  for (int i = 0; i < options.tries; ++i) {
    if (Run(c, options, false).kind == kind) return true;
  }
  return false;
}

// Drops runs of lines, then single lines, as long as the case still fails
// with the same kind of fault.
Case Shrink(Case c, const std::string& kind, const Options& options) {
  size_t parts = 2;
  while (c.chunks.size() >= 2) {
    const size_t size = (c.chunks.size() + parts - 1) / parts;
    bool smaller = false;
    for (size_t start = 0; start < c.chunks.size(); start += size) {
      Case candidate = c;
      candidate.chunks.erase(candidate.chunks.begin() + static_cast<long>(start),
                             candidate.chunks.begin() + static_cast<long>(std::min(start + size, c.chunks.size())));
      if (FailsTheSameWay(candidate, kind, options)) {
        c = candidate;
        parts = parts > 2 ? parts - 1 : 2;
        smaller = true;
        std::cout << "  shrunk to " << c.chunks.size() << " lines\n" << std::flush;
        break;
      }
    }
    if (!smaller) {
      if (parts >= c.chunks.size()) break;
      parts = std::min(c.chunks.size(), parts * 2);
    }
  }
  return c;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << name << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seed") {
      const std::string v = value("--seed");
      o.seed = v == "time" ? static_cast<uint64_t>(NowMs()) : std::strtoull(v.c_str(), nullptr, 10);
    } else if (a == "--runs") {
      o.runs = std::atoi(value("--runs"));
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--out") {
      o.out = value("--out");
    } else if (a == "--answer-ms") {
      o.answerMs = std::atoi(value("--answer-ms"));
    } else if (a == "--max-failures") {
      o.maxFailures = std::atoi(value("--max-failures"));
    } else if (a == "--skip") {
      std::stringstream list(value("--skip"));
      std::string kind;
      while (std::getline(list, kind, ',')) o.skip.insert(kind);
    } else if (a == "--shrink") {
      o.shrink = true;
    } else if (a == "--tries") {
      o.tries = std::atoi(value("--tries"));
    } else if (a == "--log") {
      o.log = true;
    } else if (a == "--replay") {
      o.replay = value("--replay");
    } else if (a == "--threads") {
      o.threads = std::atoi(value("--threads"));
      if (o.threads < 1) {
        std::cerr << "--threads needs a count of 1 or more\n";
        return false;
      }
    } else {
      std::cerr << "unknown option " << a << "\n";
      return false;
    }
  }
  return o.runs > 0 && o.answerMs > 0 && o.tries > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: tharlen_fuzz [--seed S|time] [--runs N] [--verbose] [--out DIR] [--answer-ms MS]\n"
                 "                    [--max-failures N] [--skip KIND,...] [--shrink] [--tries N] [--log]\n"
                 "                    [--replay FILE] [--threads N]\n";
    return 2;
  }
  const char* self = argv[0];
  std::vector<std::string> failures;
  int runs = 0;
  const long long start = NowMs();
  const int total = options.replay.empty() ? options.runs : 1;
  for (int i = 0; i < total; ++i) {
    Case c;
    std::string name, how;
    if (!options.replay.empty()) {
      if (!ReadReplay(options.replay, c)) {
        std::cerr << "cannot read " << options.replay << "\n";
        return 2;
      }
      if (!ModelAllows(c.chunks)) {
        std::cerr << options.replay << " ends the engine on purpose (quit, or exit outside analysis)\n";
        return 2;
      }
      std::string file = options.replay.substr(options.replay.find_last_of('/') + 1);
      name = "fuzz-replay-" + file.substr(0, file.rfind('.'));
      how = std::string(self) + " --replay " + options.replay + " --verbose";
    } else {
      const uint64_t seed = options.seed + static_cast<uint64_t>(i);
      c = Generator(seed, options.skip).Make();
      name = "fuzz-seed-" + std::to_string(seed);
      how = std::string(self) + " --seed " + std::to_string(seed) + " --runs 1 --verbose";
      std::string skipped;
      for (const std::string& kind : options.skip) skipped += (skipped.empty() ? "" : ",") + kind;
      if (!skipped.empty()) how += " --skip " + skipped;
      Say(options.verbose, "=== seed " + std::to_string(seed) + "\n");
    }
    if (options.threads > 0) {
      c.ini += "threads=" + std::to_string(options.threads) + "\n";
      how += " --threads " + std::to_string(options.threads);
    }
    ++runs;
    const Outcome outcome = Run(c, options, options.verbose);
    if (outcome.kind.empty()) continue;
    const std::string transcript = WriteTranscript(options, name, c, outcome, how);
    std::cout << "FAIL " << name << ": " << outcome.kind << ": " << outcome.message << "\n"
              << "  transcript: " << transcript << "\n  replay: " << how << "\n"
              << std::flush;
    if (options.shrink) {
      const Case small = Shrink(c, outcome.kind, options);
      const std::string path = options.out + "/" + name + ".min.lines";
      std::ofstream out(path, std::ios::binary);
      out << "# " << name << " shrunk: " << outcome.kind << ": " << outcome.message << "\n"
          << "ini " << Escape(small.ini) << "\n"
          << ReplayText(small.chunks);
      std::cout << "  smallest: " << small.chunks.size() << " lines in " << path << " (replay: " << self
                << " --replay " << path << " --verbose)\n"
                << ReplayText(small.chunks) << std::flush;
    }
    failures.push_back(name + " (" + outcome.kind + ")");
    if (static_cast<int>(failures.size()) >= options.maxFailures) {
      std::cout << "stopping after " << failures.size() << " failing runs\n";
      break;
    }
  }
  std::cout << "fuzz: " << runs << " runs in " << (NowMs() - start) / 1000 << " s, " << failures.size()
            << " failing";
  for (const std::string& f : failures) std::cout << (&f == &failures.front() ? ": " : ", ") << f;
  std::cout << "\n";
  return failures.empty() ? 0 : 1;
}
