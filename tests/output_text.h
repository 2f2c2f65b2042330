// Reading the engine's output: its lines and their words.
#pragma once
#include <sstream>
#include <string>
#include <vector>

// The 32-bit engine runs under an emulator, many times slower.
constexpr bool k32BitBuild = sizeof(void*) == 4;

inline std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
