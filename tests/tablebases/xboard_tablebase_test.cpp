// Tablebases as an xboard GUI sets them: egtpath and the compression option
// start the library again with the folder and the scheme, and the engine
// says what it found.
#include "boundary_fixture.h"
#include "engine/inifile.h"

namespace {

class XboardTablebases : public TablebaseBoundary {
 protected:
  // The folder and scheme of the library's last start.
  void ExpectStartedWith(const std::string& folder, int scheme) {
    const gtb_double::Call* last = nullptr;
    for (const gtb_double::Call& call : gtb_double::Calls()) {
      if (call.fn == gtb_double::Fn::Init) last = &call;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->scheme, scheme);
    ASSERT_EQ(last->folders.size(), 1u);
    EXPECT_EQ(last->folders[0], folder);
  }
};

TEST_F(XboardTablebases, EgtpathStartsTheLibraryWithTheFolder) {
  gtb_double::SetDefault(Found(tb_DRAW));
  nTablebaseCompression = 3;
  EXPECT_EQ(HandleLine("egtpath gaviota /tables with blanks/gtb"), "tablebases found in /tables with blanks/gtb\n");
  EXPECT_EQ(bTablebases, 1);
  ExpectStartedWith("/tables with blanks/gtb", 3);
}

TEST_F(XboardTablebases, CompressionOptionStartsTheLibraryWithTheScheme) {
  gtb_double::SetDefault(Found(tb_DRAW));
  HandleLine("egtpath gaviota /tables");
  EXPECT_EQ(HandleLine("option GaviotaTbCompression=2"), "tablebases found in /tables\n");
  ExpectStartedWith("/tables", 2);
}

// Without an answer for five pieces the tables are not used, and the engine
// says so; it plays on without them.
TEST_F(XboardTablebases, FolderWithoutUsableTables) {
  gtb_double::SetAnswer("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Found(tb_WMATE, 43));
  EXPECT_EQ(HandleLine("egtpath gaviota /tables"),
            "tablebases in /tables only for three pieces: not used without the five-piece ones\n");
  EXPECT_EQ(bTablebases, 0);
  gtb_double::Reset();
  EXPECT_EQ(HandleLine("egtpath gaviota /empty"), "no tablebases in /empty\n");
  EXPECT_EQ(bTablebases, 0);
}

}  // namespace
