// tharlen-bookc: compiles opening lines written as text into the engine's
// book files.
//
//   tharlen-bookc FOLDER [LINES.txt]
//
// Writes the key tables random1.bin and random2.bin into FOLDER and, given a
// text of opening lines (see book/repertoire.txt for the form), the main
// book mainbook.bin with every line and the tour book tourbook.bin with the
// lines that start with [T]. A line with a move that is not legal stops the
// run with a message naming the row, and nothing is written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "book/book_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: tharlen-bookc FOLDER [LINES.txt]\n");
  return 2;
}

bool WriteKeysOnly(const std::string& folder, std::string& error) {
  BookKeyTable table1, table2;
  MakeBookKeys(table1, table2);
  return WriteBookFile(folder + "/" + BOOK_KEY_FILE1, KeyFileBytes(table1), error) &&
         WriteBookFile(folder + "/" + BOOK_KEY_FILE2, KeyFileBytes(table2), error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return Usage();
  const std::string folder = argv[1];
  std::string error;
  if (argc == 2) {
    if (WriteKeysOnly(folder, error)) return 0;
    std::fprintf(stderr, "tharlen-bookc: %s\n", error.c_str());
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tharlen-bookc: cannot read %s\n", argv[2]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!WriteBookFolder(folder, text.str(), error)) {
    std::fprintf(stderr, "tharlen-bookc: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
