// xboard's hint: the move the engine expects the GUI's side to play.
#pragma once

// hint: "Hint: MOVE", the move the engine expects the GUI's side to play.
void CommandHint();
// A hint asked for while the engine thought comes once its move is out.
void AnswerHintAfterMove();
