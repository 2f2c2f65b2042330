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

// The moves of an xboard thinking line ("9 34 112 1234567 e2e4 e7e5 ..."),
// with the depth; false for a line of another kind. A line that only bounds
// the score (its first move marked ! or ?) ends early by its nature: its
// moves are left empty.
inline bool XboardLine(const std::string& line, int& depth, std::vector<std::string>& moves) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 5) return false;
  for (int i = 0; i < 4; ++i) {
    if (words[i].find_first_not_of("-0123456789") != std::string::npos) return false;
  }
  depth = std::stoi(words[0]);
  moves.clear();
  if (words[4].back() != '!' && words[4].back() != '?') moves.assign(words.begin() + 4, words.end());
  return true;
}

// The depth of a search line of either protocol; 0 for any other line.
inline int LineDepth(const std::string& line) {
  const std::vector<std::string> words = SplitWords(line);
  if (words.size() > 2 && words[0] == "info" && words[1] == "depth") return std::stoi(words[2]);
  int depth = 0;
  std::vector<std::string> moves;
  return XboardLine(line, depth, moves) ? depth : 0;
}
