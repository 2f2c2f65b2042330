// The options a user changes from the GUI, as one table that both
// protocols show in their own syntax.
#pragma once

// Both protocols show them in their own syntax (uci_options.cpp,
// xboard_options.cpp); the values live where the engine uses them.
extern int bOwnBook;
// xboard analysis shows its scores from White's side, as this engine once
// did, instead of the side to move's.
extern int bAnalysisFromWhite;
constexpr int OPTION_SPIN = 0;
constexpr int OPTION_CHECK = 1;
constexpr int OPTION_BUTTON = 2;
constexpr int OPTION_STRING = 3;
// A file's path: a string in UCI, xboard's file chooser.
constexpr int OPTION_FILE = 4;
constexpr int SHOWN_IN_UCI = 1;
constexpr int SHOWN_IN_XBOARD = 2;
constexpr int OPTION_HASH = 0;
constexpr int OPTION_CLEAR_HASH = 1;
constexpr int OPTION_PONDER = 2;
constexpr int OPTION_OWN_BOOK = 3;
constexpr int OPTION_TB_PATH = 4;
constexpr int OPTION_TB_COMPRESSION = 5;
constexpr int OPTION_MOVE_OVERHEAD = 6;
constexpr int OPTION_THREADS = 7;
constexpr int OPTION_MULTIPV = 8;
constexpr int OPTION_TRACE_LOG = 9;
constexpr int OPTION_KIBITZ = 10;
constexpr int OPTION_CHESS960 = 11;
constexpr int OPTION_ANALYSIS_WHITE = 12;
constexpr int OPTION_LIMIT_STRENGTH = 13;
constexpr int OPTION_ELO = 14;
constexpr int OPTION_BOOK_FILE = 15;
constexpr int OPTION_BEST_BOOK_MOVE = 16;
constexpr int ENGINE_OPTIONS = 17;
struct EngineOption {
  int nId;
  const char* szName;
  int nType;
  int nMin;  // spin: the range; check: 0 and 1
  int nMax;
  int nShownIn;  // SHOWN_IN_UCI, SHOWN_IN_XBOARD or both
};
extern const EngineOption EngineOptions[ENGINE_OPTIONS];
// The option of that name (any case) the protocol shows; null when none.
const EngineOption* FindOption(const char* name, int protocol);
// The current value of a spin or check option.
int OptionValue(int id);
// The current text of a string option.
const char* OptionText(int id);
// A value in the option's range (a button's is ignored), applied or queued.
void SetOption(int id, int value);
// A string or file option's new text; false, with the reason and nothing
// changed, when the engine cannot take it.
bool SetOptionText(int id, const char* text, char* reason, int size);
