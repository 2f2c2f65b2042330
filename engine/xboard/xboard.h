// The Chess Engine Communication Protocol (xboard, WinBoard): the command
// handler, the settings and options in its syntax, its main loop and the
// engine's turn, and its thinking output.
#pragma once
#include "engine/engine.h"

// ---- The command handler (protocol.cpp) ------------------------------------------------
void HandleCommand();
void PrintPrompt();
void RefuseCommand();
// "Error (reason): the command line", for a command whose arguments are refused.
void RefuseCommandLine(const char* reason);
// The text after the command word on the input line.
const char* CommandArguments();
// A command has acted: the prompt when the engine is idle, and the log's
// closing line.
void CommandDone(const char* name);
// An analysis in progress stops and the main loop starts it again on the
// same position: for changes that alter what it shows.
void RestartAnalysis();

// ---- Words that name moves (move_words.cpp) -----------------------------------------
// A word in a form the engine reads as a move: coordinates (e2e4, e7e8q, and
// anything after the four characters of two squares) or castling (O-O,
// O-O-O, 0-0, 0-0-0). Whether the position allows it is another matter.
bool IsMoveWord(const char* word);

// ---- xboard's common engine settings (settings.cpp) ---------------------------
// memory N: the table's size from N MB, by the rule of hashsize=.
void CommandMemory();
// cores N: the threads of the next search.
void CommandCores();
// egtpath TYPE PATH: the tablebase folder, the library started again.
void CommandEgtPath();
// After a setting changed: what waits for the idle engine is applied now
// when no search runs; an analysis restarts to apply it at once.
void SettleSettings();

// ---- xboard's engine options (options.cpp) -------------------------------------
// One feature option line for each option xboard shows.
void SendOptionFeatures();
// option NAME[=VALUE]
void CommandOption();


// ---- The clock (clock.cpp) -------------------------------------------------------------
void HandleLevel();
void HandleTime();
void HandleOpponentTime();
void HandleMoveTime();
void HandleDepth();
// The depth sd set for the engine's searches (0: none); new removes it.
extern int nXboardDepth;

// ---- Root moves the GUI keeps out (../excluded_moves.cpp) -------------------------
// exclude MOVE|all (exclude nonzero) and include MOVE|all.
void CommandExclude(int exclude);

// ---- The variant (variant.cpp) -------------------------------------------------------
// xboard's variant command: normal chess or fischerandom (Chess960) for the
// game that new has just started.
void CommandVariant();

// ---- The main loop (main_loop.cpp) ---------------------------------------------------
// One cycle: the engine's turn when it has the move, a deferred command, or
// the next line.
void MainLoopCycle();

// ---- The engine's turn (turn.cpp) ---------------------------------------------------
void PlayEngineTurn();
// Takes a predicted reply that is still on the board back and drops an armed
// ponder request.
void CancelPonder();
// A running ponder search stops and starts again on the same predicted
// reply (a new thread count takes effect).
void RestartPonderSearch();
// Takes the predicted reply back when it stands on the board; false when
// none does.
bool TakeBackPonderReply();

// ---- hint and bk (hint.cpp, book_moves.cpp) ------------------------------------------
// hint: "Hint: MOVE", the move the engine expects the GUI's side to play.
void CommandHint();
// A hint asked for while the engine thought comes once its move is out.
void AnswerHintAfterMove();
// bk: the book's moves in the GUI's position with their shares.
void CommandBook();

// ---- Thinking output (thinking_output.cpp) --------------------------------------------
// A search line in the protocol's thinking form: depth, score, time, nodes
// and the line (cut to the mate when there is one), and, when permitted, the
// kibitz lines.
void PrintThinkingLine(int depth, int score, u8 side, const char* mark, const Line& pv, int bKibitzAllowed);
// The final line for a depth other than the current iteration's, from the
// engine's root line.
void PrintSearchLineAtDepth(int depth, int score, u8 side, const char* mark, int bKibitzAllowed);
