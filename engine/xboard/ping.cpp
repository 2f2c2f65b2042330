// ping N: the GUI learns that the engine has acted on everything it sent
// before. The answer waits only while the engine thinks on its own move: it
// may follow that move, never come before it. A ponder search or an
// analysis does not count as acting on anything, so they answer at once.
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/pending_changes.h"
#include "engine/xboard/ping.h"
#include "engine/xboard/protocol.h"

namespace {

std::vector<std::string> HeldPings;

void SendPong(const std::string& number) {
  std::printf("pong %s\n", number.c_str());
  std::fflush(stdout);
}

}  // namespace

void CommandPing() {
  char number[INPUT_LINE_SIZE];
  CopyTrimmed(CommandArguments(), number, sizeof number);
  if (nEngineMode == ENGINE_THINKING) {
    HeldPings.emplace_back(number);
    return;
  }
  // A new table is what a GUI waits for after memory: up to a second.
  if (nEngineMode == ENGINE_IDLE) SettleForGui();
  SendPong(number);
  PrintPrompt();
}

void AnswerHeldPings() {
  for (const std::string& number : HeldPings) SendPong(number);
  HeldPings.clear();
}
