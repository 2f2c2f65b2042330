// The options in xboard's syntax: a feature option line for each, which
// fills the GUI's Engine Settings dialog with the current values, and the
// option command the GUI answers with ("option NAME=VALUE", a button without
// a value). A value applies at once where it can, else when no search runs
// (see pending_changes.cpp); an unknown name or a bad value gets an Error
// line and changes nothing.
#include <cstring>

#include "engine/console.h"
#include "engine/numbers.h"
#include "engine/options.h"
#include "engine/xboard/options.h"
#include "engine/xboard/protocol.h"
#include "engine/xboard/settings.h"
#include "search/control.h"

namespace {

void SendOptionFeature(const EngineOption& option) {
  const int value = OptionValue(option.nId);
  switch (option.nType) {
    case OPTION_SPIN:
      std::printf("feature option=\"%s -spin %d %d %d\"\n", option.szName, value, option.nMin, option.nMax);
      break;
    case OPTION_CHECK:
      std::printf("feature option=\"%s -check %d\"\n", option.szName, value);
      break;
    case OPTION_FILE:
      std::printf("feature option=\"%s -file %s\"\n", option.szName, OptionText(option.nId));
      break;
    default:
      std::printf("feature option=\"%s -button\"\n", option.szName);
      break;
  }
}

// "NAME[=VALUE]", blanks around either left out; true when there is a value.
bool SplitNameValue(const char* text, char* name, char* value) {
  char line[INPUT_LINE_SIZE];
  CopyTrimmed(text, line, sizeof line);
  char* equals = std::strchr(line, '=');
  if (equals) *equals = 0;
  CopyTrimmed(line, name, INPUT_LINE_SIZE);
  CopyTrimmed(equals ? equals + 1 : "", value, INPUT_LINE_SIZE);
  return equals != nullptr;
}

// The value the option takes from the text; false, with the reason, when
// the text gives none in its range.
bool ReadOptionValue(const EngineOption& option, bool hasValue, const char* text, int& value, char* reason,
                     int size) {
  if (option.nType == OPTION_BUTTON) {
    std::snprintf(reason, static_cast<size_t>(size), "%s takes no value", option.szName);
    value = 0;
    return !hasValue;
  }
  long long number = 0;
  if (ReadOnlyInteger(text, number) && number >= option.nMin && number <= option.nMax) {
    value = static_cast<int>(number);
    return true;
  }
  if (option.nType == OPTION_CHECK) {
    std::snprintf(reason, static_cast<size_t>(size), "%s takes 0 or 1", option.szName);
  } else {
    std::snprintf(reason, static_cast<size_t>(size), "%s takes a number from %d to %d", option.szName, option.nMin,
                  option.nMax);
  }
  return false;
}

}  // namespace

void SendOptionFeatures() {
  for (const EngineOption& option : EngineOptions) {
    if (option.nShownIn & SHOWN_IN_XBOARD) SendOptionFeature(option);
  }
}

void CommandOption() {
  char name[INPUT_LINE_SIZE], value[INPUT_LINE_SIZE];
  const bool hasValue = SplitNameValue(CommandArguments(), name, value);
  const EngineOption* option = FindOption(name, SHOWN_IN_XBOARD);
  int number = 0;
  char reason[INPUT_LINE_SIZE + 64];
  if (!option) {
    std::snprintf(reason, sizeof reason, "no option named %s", name[0] ? name : "(none)");
    RefuseCommandLine(reason);
  } else if (option->nType == OPTION_FILE) {
    char why[INPUT_LINE_SIZE];
    if (!SetOptionText(option->nId, value, why, sizeof why)) {
      std::snprintf(reason, sizeof reason, "%s; the engine's own book plays", why);
      RefuseCommandLine(reason);
    }
  } else if (!ReadOptionValue(*option, hasValue, value, number, reason, sizeof reason)) {
    RefuseCommandLine(reason);
  } else {
    // More lines or fewer change what the analysis shows from its start.
    const bool newLineCount = option->nId == OPTION_MULTIPV && number != nMultiPV;
    SetOption(option->nId, number);
    SettleSettings();
    if (newLineCount) RestartAnalysis();
  }
  CommandDone("option");
}
