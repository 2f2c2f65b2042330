// xboard's variant command: normal chess or Chess960.
#pragma once

// xboard's variant command: normal chess or fischerandom (Chess960) for the
// game that new has just started.
void CommandVariant();
