// Numbers and words in command lines. Whatever a GUI or a person types,
// reading them never overflows: values beyond what any clock, depth or count
// needs are held at a large bound, text that is no number is reported as
// such, and words are cut to their buffer.
#include <cstring>

#include "engine/numbers.h"

namespace {

constexpr long long NUMBER_BOUND = 1000000000000000LL;  // 10^15

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(const char*& p) {
  while (*p && IsBlank(*p)) ++p;
}

}  // namespace

bool ReadInteger(const char*& p, long long& value) {
  SkipBlanks(p);
  const char* q = p;
  bool negative = false;
  if (*q == '-' || *q == '+') negative = *q++ == '-';
  if (!IsDigit(*q)) return false;
  long long magnitude = 0;
  for (; IsDigit(*q); ++q) {
    if (magnitude < NUMBER_BOUND) magnitude = magnitude * 10 + (*q - '0');
  }
  if (*q && !IsBlank(*q)) return false;
  if (magnitude > NUMBER_BOUND) magnitude = NUMBER_BOUND;
  value = negative ? -magnitude : magnitude;
  p = q;
  return true;
}

bool ReadSecondsAsMs(const char*& p, long long& ms) {
  SkipBlanks(p);
  const char* q = p;
  if (*q == '-') return false;
  if (*q == '+') ++q;
  if (!IsDigit(*q) && !(*q == '.' && IsDigit(q[1]))) return false;
  long long seconds = 0;
  for (; IsDigit(*q); ++q) {
    if (seconds < NUMBER_BOUND) seconds = seconds * 10 + (*q - '0');
  }
  long long fraction = 0;
  if (*q == '.') {
    long long scale = 100;
    for (++q; IsDigit(*q); ++q) {
      fraction += (*q - '0') * scale;
      scale /= 10;
    }
  }
  if (*q && !IsBlank(*q)) return false;
  if (seconds > NUMBER_BOUND / 1000) seconds = NUMBER_BOUND / 1000;
  ms = seconds * 1000 + fraction;
  p = q;
  return true;
}

bool ReadWord(const char*& p, char* word, int size) {
  SkipBlanks(p);
  int n = 0;
  while (*p && !IsBlank(*p)) {
    if (n < size - 1) word[n++] = *p;
    ++p;
  }
  word[n] = 0;
  return n > 0;
}

bool ReadOnlyInteger(const char* p, long long& value) {
  long long number = 0;
  if (!ReadInteger(p, number)) return false;
  SkipBlanks(p);
  if (*p) return false;
  value = number;
  return true;
}

void CopyTrimmed(const char* text, char* copy, int size) {
  SkipBlanks(text);
  size_t length = std::strcspn(text, "\r\n");
  while (length > 0 && IsBlank(text[length - 1])) --length;
  if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
  std::memcpy(copy, text, length);
  copy[length] = 0;
}
