// Which protocol the GUI speaks: the first command decides. "uci" opens the
// UCI dialogue for the rest of the run; any other first word keeps the
// xboard protocol, and a later "uci" is just another word to it.
#include <cstring>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/protocol_choice.h"
#include "engine/uci/protocol.h"
#include "engine/xboard/protocol.h"

namespace {
bool bProtocolChosen = false;
}  // namespace

void DispatchCommand() {
  if (!bProtocolChosen) {
    bProtocolChosen = true;
    if (std::strcmp(szCommand, "uci") == 0) {
      bUci = 1;
      // The start-up prompt has no line end: the first UCI line starts on a
      // line of its own.
      std::printf("\n");
    }
  }
  if (bUci) {
    HandleUciCommand();
  } else {
    HandleCommand();
  }
}
