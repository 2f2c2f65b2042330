// The xboard command handler (Chess Engine Communication Protocol, version
// 2): commands, their refusals and the prompt.
#pragma once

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
