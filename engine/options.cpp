// The settings a user changes from the GUI while the engine runs, shared by
// both protocols: each one's name (UCI's usual name where UCI knows the
// setting), type, range, and the protocols that show it. A protocol that
// has a command of its own for a setting (xboard's memory, cores, egtpath,
// hard and easy) does not show it as an option. An engine built without the
// tablebase library shows no tablebase settings. Kibitz lines are commands
// to a chess server that only an xboard-type interface relays, so only
// xboard shows that option.
#include <cstring>
#include <strings.h>

#include "engine/engine.h"
#include "engine/inifile.h"
#include "engine/log.h"
#include "engine/opening_book.h"
#include "engine/options.h"
#include "engine/pending_changes.h"
#include "engine/tablebase_start.h"
#include "engine/timecontrol.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

int bOwnBook = 1;
int bAnalysisFromWhite = 0;

namespace {
constexpr int BOTH = SHOWN_IN_UCI | SHOWN_IN_XBOARD;
// The tablebases' settings, where the engine has the library.
constexpr int WITH_TABLEBASES = TABLEBASE_LIBRARY ? -1 : 0;
constexpr u32 ENTRIES_PER_MB = 65536;  // 16-byte entries
}  // namespace

constexpr EngineOption EngineOptions[ENGINE_OPTIONS] = {
    {OPTION_HASH, "Hash", OPTION_SPIN, MIN_HASH_MB, MAX_HASH_MB, SHOWN_IN_UCI},
    {OPTION_CLEAR_HASH, "Clear Hash", OPTION_BUTTON, 0, 0, BOTH},
    {OPTION_PONDER, "Ponder", OPTION_CHECK, 0, 1, SHOWN_IN_UCI},
    {OPTION_OWN_BOOK, "OwnBook", OPTION_CHECK, 0, 1, BOTH},
    {OPTION_TB_PATH, "GaviotaTbPath", OPTION_STRING, 0, 0, SHOWN_IN_UCI & WITH_TABLEBASES},
    {OPTION_TB_COMPRESSION, "GaviotaTbCompression", OPTION_SPIN, MIN_TB_COMPRESSION, MAX_TB_COMPRESSION,
     BOTH & WITH_TABLEBASES},
    {OPTION_MOVE_OVERHEAD, "Move Overhead", OPTION_SPIN, 0, MAX_MOVE_OVERHEAD, BOTH},
    {OPTION_THREADS, "Threads", OPTION_SPIN, 1, MAX_THREADS, SHOWN_IN_UCI},
    {OPTION_MULTIPV, "MultiPV", OPTION_SPIN, 1, MAX_MULTIPV, BOTH},
    {OPTION_TRACE_LOG, "Trace Log", OPTION_CHECK, 0, 1, BOTH},
    {OPTION_KIBITZ, "Kibitz", OPTION_CHECK, 0, 1, SHOWN_IN_XBOARD},
    // xboard says variant fischerandom instead.
    {OPTION_CHESS960, "UCI_Chess960", OPTION_CHECK, 0, 1, SHOWN_IN_UCI},
    // A UCI GUI reads its scores from the side to move's view, always.
    {OPTION_ANALYSIS_WHITE, "Analysis Scores From White", OPTION_CHECK, 0, 1, SHOWN_IN_XBOARD},
    {OPTION_LIMIT_STRENGTH, "UCI_LimitStrength", OPTION_CHECK, 0, 1, BOTH},
    {OPTION_ELO, "UCI_Elo", OPTION_SPIN, MIN_LIMIT_ELO, MAX_LIMIT_ELO, BOTH},
    {OPTION_BOOK_FILE, "Book File", OPTION_FILE, 0, 0, BOTH},
    {OPTION_BEST_BOOK_MOVE, "Best Book Move", OPTION_CHECK, 0, 1, BOTH},
};

const EngineOption* FindOption(const char* name, int protocol) {
  for (const EngineOption& option : EngineOptions) {
    if ((option.nShownIn & protocol) && strcasecmp(option.szName, name) == 0) return &option;
  }
  return nullptr;
}

int OptionValue(int id) {
  switch (id) {
    case OPTION_HASH:
      return static_cast<int>(HashTableTargetEntries() / ENTRIES_PER_MB);
    case OPTION_PONDER:
      return bPonder;
    case OPTION_OWN_BOOK:
      return bOwnBook;
    case OPTION_TB_COMPRESSION: {
      // A scheme from the settings file outside the range shows as the default.
      const bool inRange = nTablebaseCompression >= MIN_TB_COMPRESSION && nTablebaseCompression <= MAX_TB_COMPRESSION;
      return inRange ? nTablebaseCompression : MAX_TB_COMPRESSION;
    }
    case OPTION_MOVE_OVERHEAD:
      return nMoveOverhead;
    case OPTION_THREADS:
      return nThreads;
    case OPTION_MULTIPV:
      return nMultiPV;
    case OPTION_TRACE_LOG:
      return bLogging;
    case OPTION_KIBITZ:
      return bKibitz;
    case OPTION_CHESS960:
      return bChess960;
    case OPTION_ANALYSIS_WHITE:
      return bAnalysisFromWhite;
    case OPTION_LIMIT_STRENGTH:
      return bLimitStrength;
    case OPTION_ELO:
      return nLimitElo;
    case OPTION_BEST_BOOK_MOVE:
      return bBestBookMove;
    default:
      return 0;
  }
}

const char* OptionText(int id) {
  if (id == OPTION_TB_PATH) return szTablebaseFolder;
  if (id == OPTION_BOOK_FILE) return szPolyglotBook;
  return "";
}

void SetOption(int id, int value) {
  switch (id) {
    case OPTION_HASH:
      RequestHashSize(value);
      break;
    case OPTION_CLEAR_HASH:
      RequestClearHash();
      break;
    case OPTION_PONDER:
      bPonder = value;
      break;
    case OPTION_OWN_BOOK:
      bOwnBook = value;
      break;
    case OPTION_TB_COMPRESSION:
      nTablebaseCompression = value;
      RequestTablebaseRestart();
      break;
    case OPTION_MOVE_OVERHEAD:
      nMoveOverhead = value;
      break;
    case OPTION_THREADS:
      nThreads = value;
      if (!SearchRunning()) PrepareHelperThreads();
      break;
    case OPTION_MULTIPV:
      nMultiPV = value;
      break;
    case OPTION_TRACE_LOG:
      SetTraceLog(value);
      break;
    case OPTION_KIBITZ:
      bKibitz = value;
      break;
    case OPTION_CHESS960:
      // Positions the GUI sends from now on are Chess960 positions.
      bChess960 = value;
      break;
    case OPTION_ANALYSIS_WHITE:
      bAnalysisFromWhite = value;
      break;
    case OPTION_LIMIT_STRENGTH:
      bLimitStrength = value;
      break;
    case OPTION_ELO:
      nLimitElo = value;
      break;
    case OPTION_BEST_BOOK_MOVE:
      bBestBookMove = value;
      break;
    default:
      break;
  }
}

bool SetOptionText(int id, const char* text, char* reason, int size) {
  if (id == OPTION_BOOK_FILE) return SetPolyglotBook(text, reason, size);
  if (id == OPTION_TB_PATH && SetTablebaseFolder(text)) return true;
  std::snprintf(reason, static_cast<size_t>(size), "the name is too long");
  return false;
}
