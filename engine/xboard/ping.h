// xboard's ping: "pong N" once every command before it has acted.
#pragma once

// ping N: "pong N" at once, or, while the engine thinks on its own move,
// once that move is out.
void CommandPing();
// The pongs held while the engine thought, once its search is over.
void AnswerHeldPings();
