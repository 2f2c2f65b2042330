// Numbers and words in command lines.
#pragma once

// A whole decimal number with an optional sign after blanks, held within
// +-10^15; false when none stands there or the word goes on past its digits.
bool ReadInteger(const char*& p, long long& value);
// Seconds with an optional fraction (0.1) as milliseconds; no sign.
bool ReadSecondsAsMs(const char*& p, long long& ms);
// The next blank-delimited word, cut to size - 1 characters; false at the
// end of the line.
bool ReadWord(const char*& p, char* word, int size);
// A text that holds one whole number and nothing else but blanks.
bool ReadOnlyInteger(const char* p, long long& value);
// Copies a text without its line end and the blanks around it, cut to size - 1.
void CopyTrimmed(const char* text, char* copy, int size);
