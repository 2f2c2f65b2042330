// UCI's options: the option lines and setoption.
#pragma once

void PrintUciOptions();
// setoption: the rest of the line after the command word.
void SetUciOption(const char* text);
