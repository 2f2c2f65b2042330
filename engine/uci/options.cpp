// The options in UCI's syntax: the option lines of the handshake and
// setoption. Their defaults come from Tharlen.ini. A new table size and new
// tablebase settings take effect when the engine is next idle at isready or
// go, never under a running search.
#include <cstring>
#include <strings.h>

#include "engine/console.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/options.h"
#include "engine/pending_changes.h"
#include "engine/uci/options.h"
#include "search/control.h"

namespace {

constexpr const char* EMPTY_STRING = "<empty>";
// ChessX edits a string option in its cell and shows its editor only over
// the text the cell holds: an empty cell looks as if it could not be edited.
// Book File unset therefore shows a word for the engine's own book (one
// word: ChessX reads only the first word of a default).
constexpr const char* DEFAULT_BOOK = "<default>";

// The text an unset string option shows, and reads back as unset.
const char* UnsetText(int id) { return id == OPTION_BOOK_FILE ? DEFAULT_BOOK : EMPTY_STRING; }

void BadValue(const char* name, const char* value, const char* expected) {
  SendLine("info string %s cannot be %s (%s), unchanged", name, value, expected);
}

// A whole number from lo to hi; false, with a message, for anything else.
bool ReadSpin(const char* name, const char* value, int lo, int hi, int& result) {
  long long number = 0;
  if (!ReadOnlyInteger(value, number) || number < lo || number > hi) {
    char expected[48];
    std::snprintf(expected, sizeof expected, "a number from %d to %d", lo, hi);
    BadValue(name, value, expected);
    return false;
  }
  result = static_cast<int>(number);
  return true;
}

bool ReadCheck(const char* name, const char* value, int& flag) {
  if (strcasecmp(value, "true") == 0) {
    flag = 1;
  } else if (strcasecmp(value, "false") == 0) {
    flag = 0;
  } else {
    BadValue(name, value, "true or false");
    return false;
  }
  return true;
}

// "name <words> [value <text>]": the name's words joined by single blanks,
// and the value as given, without the line end.
void SplitOption(const char* p, char* name, char* value) {
  name[0] = value[0] = 0;
  char word[INPUT_LINE_SIZE];
  if (!ReadWord(p, word, sizeof word) || strcasecmp(word, "name") != 0) return;
  while (ReadWord(p, word, sizeof word) && strcasecmp(word, "value") != 0) {
    if (name[0]) std::strncat(name, " ", INPUT_LINE_SIZE - std::strlen(name) - 1);
    std::strncat(name, word, INPUT_LINE_SIZE - std::strlen(name) - 1);
  }
  CopyTrimmed(p, value, INPUT_LINE_SIZE);
}

void PrintOption(const EngineOption& option) {
  const int value = OptionValue(option.nId);
  switch (option.nType) {
    case OPTION_SPIN:
      SendLine("option name %s type spin default %d min %d max %d", option.szName, value, option.nMin,
               option.nMax);
      break;
    case OPTION_CHECK:
      SendLine("option name %s type check default %s", option.szName, value ? "true" : "false");
      break;
    case OPTION_BUTTON:
      SendLine("option name %s type button", option.szName);
      break;
    default: {
      const char* text = OptionText(option.nId);
      SendLine("option name %s type string default %s", option.szName, text[0] ? text : UnsetText(option.nId));
      break;
    }
  }
}

void SetString(const EngineOption& option, const char* value) {
  const bool unset = std::strcmp(value, EMPTY_STRING) == 0 || std::strcmp(value, UnsetText(option.nId)) == 0;
  const char* text = unset ? "" : value;
  char reason[INPUT_LINE_SIZE];
  if (SetOptionText(option.nId, text, reason, sizeof reason)) return;
  if (option.nId == OPTION_BOOK_FILE) {
    SendLine("info string %s: %s; the engine's own book plays", text, reason);
  } else {
    BadValue(option.szName, "so long", "a shorter path");
  }
}

}  // namespace

void PrintUciOptions() {
  for (const EngineOption& option : EngineOptions) {
    if (option.nShownIn & SHOWN_IN_UCI) PrintOption(option);
  }
}

void SetUciOption(const char* text) {
  char name[INPUT_LINE_SIZE], value[INPUT_LINE_SIZE];
  SplitOption(text, name, value);
  const EngineOption* option = FindOption(name, SHOWN_IN_UCI);
  if (!option) {
    SendLine("info string no option named %s", name[0] ? name : "(none)");
    return;
  }
  int number = 0;
  switch (option->nType) {
    case OPTION_BUTTON:
      SetOption(option->nId, 0);
      if (nEngineMode == ENGINE_IDLE) ApplyPendingOptions();
      break;
    case OPTION_STRING:
    case OPTION_FILE:
      SetString(*option, value);
      break;
    case OPTION_CHECK:
      if (ReadCheck(option->szName, value, number)) SetOption(option->nId, number);
      break;
    default:
      if (ReadSpin(option->szName, value, option->nMin, option->nMax, number)) SetOption(option->nId, number);
      break;
  }
}
