// Placeholder until the opening book lands: no book moves.
#include "book/book.h"

char szBookKey[BOOK_KEY_SIZE];
char szBookFrom[3];
char szBookTo[3];
int bBookKeysLoaded = 0;

void LoadBook() {}
void ProbeBook() { szBookFrom[0] = szBookTo[0] = 0; }
