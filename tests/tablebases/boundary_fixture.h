// Common ground for the tests against the stand-in probing library.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "gtb_double.h"
#include "search/search.h"
#include "tablebases/tablebases.h"
#include "test_support.h"

inline gtb_double::Answer Found(unsigned info, unsigned plies = 0) { return {true, info, plies}; }
// No answer; the outcome fields still hold something the engine must ignore.
inline gtb_double::Answer NotFound(unsigned info = tb_DRAW, unsigned plies = 0) { return {false, info, plies}; }

// Every case starts from the start-up state with the initial position, the
// tables usable, the stand-in without answers or calls, and no prompt. The
// search never reads standard input: its poll mask is never met.
class TablebaseBoundary : public testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    gtb_double::Reset();
    bTablebases = 1;
    KeepQuiet();
  }
  // The game position of `fen`, set up as setboard does (in a Chess960 game
  // when asked).
  bool Position(const std::string& fen, bool chess960 = false) {
    const bool ok = SetPosition(fen, chess960);
    KeepQuiet();
    return ok;
  }
  void TearDown() override {
    bTablebases = 0;
    gtb_double::Reset();
  }

 private:
  void KeepQuiet() {
    bXboard = 1;
    nPollMask = 0x7FFFFFFF;
  }
};
