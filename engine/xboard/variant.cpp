// The game the engine plays: normal chess or Chess960 (Fischer Random). An
// xboard GUI names it for each game with "variant fischerandom" after "new"
// and then sends the start position with setboard; "new" alone is normal
// chess again. A UCI GUI sets the option UCI_Chess960, which holds until it
// changes. The position layer keeps the choice (bChess960): it sets up the
// boards, reads the FEN castling fields and writes castling by it.
#include <cstring>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/xboard/protocol.h"
#include "engine/xboard/variant.h"

namespace {

constexpr const char* NORMAL = "normal";
constexpr const char* FISCHER_RANDOM = "fischerandom";

}  // namespace

void CommandVariant() {
  if (nEngineMode != ENGINE_IDLE && !bCommandPending) {
    // Like new: the running search stops, and the game starts afresh once
    // it has unwound.
    nEngineCommand = COMMAND_ABORT;
    bCommandPending = 1;
    return;
  }
  bCommandPending = 0;
  const char* p = szInputLine;
  char word[INPUT_LINE_SIZE];
  ReadWord(p, word, sizeof word);  // the command word
  const bool named = ReadWord(p, word, sizeof word);
  if (!named || (std::strcmp(word, NORMAL) != 0 && std::strcmp(word, FISCHER_RANDOM) != 0)) {
    // The game goes on under the rules it has.
    if (named) {
      std::printf("Error (unsupported variant): %s\n", word);
    } else {
      std::printf("Error (variant needs a name): variant\n");
    }
    if (nEngineMode != ENGINE_ANALYZING) PrintPrompt();
    return;
  }
  bChess960 = std::strcmp(word, FISCHER_RANDOM) == 0;
  // The initial position under the game's rules, until setboard brings the
  // game's own.
  NewGame(GameBoard);
  bPositionInvalid = 0;
  if (nEngineMode != ENGINE_ANALYZING) PrintPrompt();
  LogPrint("< Finished variant %s\n", word);
}
