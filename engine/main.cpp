// Tharlen: an xboard chess engine.
#include "engine/engine.h"

int main() {
  StartEngine();
  MainLoop();
}
