// Tablebases as a UCI GUI sees them: the options that restart the library,
// what the engine says about the tables, and the hits of a search.
#include "boundary_fixture.h"
#include "engine/engine.h"
#include "engine/pending_changes.h"
#include "engine/uci/options.h"
#include "engine/uci/search.h"

namespace {

class UciTablebases : public TablebaseBoundary {
 protected:
  void SetUp() override {
    TablebaseBoundary::SetUp();
    bUci = 1;
    EnsureHashTable();
    nPollMask = 0x3FFFFFFF;  // the search never reads standard input
  }
  void TearDown() override {
    bUci = 0;
    TablebaseBoundary::TearDown();
  }
  // setoption lines, then isready; what the engine printed.
  std::string Options(const std::string& path, const std::string& scheme) {
    StdoutCapture out;
    SetUciOption(("name GaviotaTbPath value " + path).c_str());
    SetUciOption(("name GaviotaTbCompression value " + scheme).c_str());
    ApplyPendingOptions();
    return out.Finish();
  }
};

TEST_F(UciTablebases, OptionsRestartTheLibraryWithTheNewFolderAndScheme) {
  gtb_double::SetDefault(Found(tb_DRAW));
  EXPECT_EQ(Options("/tables with blanks/gtb", "2"), "info string tablebases found in /tables with blanks/gtb\n");
  EXPECT_EQ(bTablebases, 1);
  bool started = false;
  for (const gtb_double::Call& call : gtb_double::Calls()) {
    if (call.fn != gtb_double::Fn::Init) continue;
    started = true;
    EXPECT_EQ(call.scheme, 2);
    ASSERT_EQ(call.folders.size(), 1u);
    EXPECT_EQ(call.folders[0], "/tables with blanks/gtb");
  }
  EXPECT_TRUE(started);
}

TEST_F(UciTablebases, WithoutFivePieceTablesTheyAreNotUsed) {
  gtb_double::SetAnswer("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Found(tb_WMATE, 43));
  EXPECT_EQ(Options("/tables", "4"),
            "info string tablebases in /tables only for three pieces: not used without the five-piece ones\n");
  EXPECT_EQ(bTablebases, 0);
  gtb_double::Reset();  // nothing answers now
  EXPECT_EQ(Options("<empty>", "4"), "info string no tablebases in <empty>\n");
}

TEST_F(UciTablebases, SearchTellsItsHits) {
  gtb_double::SetDefault(Found(tb_DRAW));
  ASSERT_TRUE(Position("8/8/3k4/3p4/3P4/3K4/8/7R w - - 0 1"));
  StdoutCapture out;
  RequestUciSearch("depth 3");
  RunUciSearch();
  const std::string text = out.Finish();
  EXPECT_NE(text.find("info string tablebase hits "), std::string::npos) << text;
  EXPECT_NE(text.find("bestmove "), std::string::npos) << text;
}

}  // namespace
