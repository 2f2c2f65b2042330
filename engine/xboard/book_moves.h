// xboard's bk: the book's moves in the GUI's position with their shares.
#pragma once

// bk: the book's moves in the GUI's position with their shares.
void CommandBook();
