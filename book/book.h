// The opening book: key tables, the tour book in memory and the main book file.
#pragma once
#include "position/board.h"

constexpr int BOOK_KEY_SIZE = 100;
extern char szBookKey[BOOK_KEY_SIZE];
extern char szBookFrom[3];
extern char szBookTo[3];
extern int bBookKeysLoaded;

void LoadBook();
void ProbeBook();
