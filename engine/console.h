// Standard input as the engine reads it: a reader thread cuts what arrives
// into lines, and the engine takes them one at a time, blocking or not.
#pragma once

// The longest command line the engine takes, its line end not counted;
// longer ones are dropped whole. A UCI GUI sends the whole game in one
// position line: a 6000-ply game fits many times over.
constexpr int MAX_INPUT_LINE_CHARS = 1 << 20;
constexpr int LINE_BUFFER_SIZE = MAX_INPUT_LINE_CHARS + 3;
// The longest word, or line of the settings file, the engine keeps.
constexpr int MAX_LINE_CHARS = 255;
// A command word, or any one word of a line.
constexpr int INPUT_LINE_SIZE = MAX_LINE_CHARS + 3;
extern char szInputLine[LINE_BUFFER_SIZE];
extern char szCommand[INPUT_LINE_SIZE];
extern int bInputIsPipe;
void PrepareOutput();
// Prepares standard input and starts the thread that reads it.
void SetUpConsole();
int InputAvailable();
int ReadCommandLine(int block);
// Reads a line (blocking or not) and hands it to the command handler. End of
// input ends the engine as quit does.
void ReadAndHandleCommand(int block);
// What the input reader hands on: bytes as they come, cut into lines here,
// and the end of input. Tests feed the engine the same way.
void AcceptInput(const char* bytes, int count);
void EndOfInput();
// Forgets every line not yet taken (tests).
void ClearInput();
