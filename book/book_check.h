// The engine's own book files checked once they are loaded: what is wrong
// with a file that is there but is not what the book compiler writes.
#pragma once

struct BookFileProblem {
  const char* szFile;  // the path the book reads
  char szText[128];    // what is wrong, and what the book makes of it
};
constexpr int BOOK_FILES = 4;
// The problems of the files the book uses (BookPaths), at most one a file,
// into `out`; their number. A file that is not there is none: the book does
// without it.
int CheckBookFiles(BookFileProblem out[BOOK_FILES]);
