// The command protocol as a GUI sees it: whole transcripts through a pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "xboard_engine.h"

namespace {

// Starts the engine as a separate program, feeds it lines of protocol text and compares what it
// prints, or writes to its log, with fixed strings. Most cases go through RunEngine, which sends a
// whole script and hands back the output and exit status; EngineProcess and XboardEngine serve the
// tests that must react while the engine is running. Three tables drive parameterized tests for
// exact transcripts, move texts and odd numbers, and single tests cover the rest. Start-up text
// comes before the first prompt, so tests that need exact or absent text cut it off with
// AfterStartup.
const bool k32Bit = sizeof(void*) == 4;
// The pointer size of this test build picks the expected name, so the tests have to be built for
// the same word size as the engine they start.
const std::string kVersion = k32Bit ? "Tharlen 0.84-32 QZ" : "Tharlen 0.84-64 QZ";

// Built as a function of the word size because both the name and the version line depend on it.
// The closing "feature done=0" is printed at start-up, before any protover arrives.
std::string Banner() {
  return std::string("\n----------------------------------\n") + "- " + kVersion + " - (9/4/10)     -\n" +
         (k32Bit ? "- 32-bit version                 -\n" : "- 64-bit version                 -\n") +
         "----------------------------------\n\nfeature done=0\n\n";
}

// Compared as one string, so order, spacing and defaults all count. It must stay below kVersion:
// constants in one source file are initialized in the order of their definition, and this one
// copies the name.
const std::string kFeatures =
    "feature done=0\n"
    "feature setboard=1 playother=1 draw=0\n"
    "feature sigint=0 sigterm=0 reuse=0 analyze=1\n"
    "feature variants=\"normal,fischerandom\"\n"
    "feature myname=\"" +
    kVersion +
    "\"\n"
    "feature name=1\n"
    "feature ping=1\n"
    "feature smp=1\n"
    "feature memory=1\n"
    "feature egt=\"gaviota\"\n"
    "feature exclude=1\n"
    "feature option=\"Clear Hash -button\"\n"
    "feature option=\"OwnBook -check 1\"\n"
    "feature option=\"GaviotaTbCompression -spin 4 1 4\"\n"
    "feature option=\"Move Overhead -spin 50 0 5000\"\n"
    "feature option=\"MultiPV -spin 1 1 256\"\n"
    "feature option=\"Trace Log -check 0\"\n"
    "feature option=\"Kibitz -check 0\"\n"
    "feature option=\"Analysis Scores From White -check 0\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 1500 1000 2000\"\n"
    "feature option=\"Book File -file \"\n"
    "feature option=\"Best Book Move -check 0\"\n"
    "feature done=1\n";

// Output after start-up (everything from the first prompt on).
std::string AfterStartup(const std::string& output) {
  // The last text the start-up self test prints in these runs. A change to that test's final
  // position or message has to be repeated here, or the cut no longer happens.
  const std::string selfTestEnd = "5-man (KPPKP) test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\nTablebase info not available\n\n";
  const size_t at = output.find(selfTestEnd);
  // Without the marker the whole output comes back, so an exact comparison fails and shows
  // everything the engine printed instead of an empty string.
  return at == std::string::npos ? output : output.substr(at + selfTestEnd.size());
}

// The expected text begins with the prompt that ends start-up. "st 10\nsd 4\n" therefore gives
// three prompts: that first one and one after each command. After xboard only the first remains.
struct TranscriptCase {
  const char* name;
  const char* input;     // lines sent, then the input is closed
  const char* expected;  // exact output after start-up
};

// Without `xboard` every completed command that prompts prints "> ".
const TranscriptCase kTranscripts[] = {
    {"ProtoverOtherVersionPrintsOnlyPrompt", "protover 1\n", "> > "},
    {"XboardSilencesPrompts", "xboard\nnew\nforce\nhard\n", "> "},
    {"StAndSdAreTaken", "st 10\nsd 4\n", "> > > "},
    {"IllegalMoveText", "e2e5\n", "> Illegal move: e2e5\n> "},
    {"UndoWithEmptyHistory", "undo\n", "> No moves to undo!\n> "},
    {"ShortSetboardIsInvalid", "setboard\nsetboard \n", "> Invalid command: setboard\n> Invalid command: setboard\n> "},
    {"UpdateOutsideAnalysisIsSilent", ".\n", "> "},
    {"GoPrintsNoPromptWhenForcedAway", "force\n", "> > "},
    {"UnsupportedCommandsOnlyPrompt", "otim 100\nname someone\nrating 2000 1800\n", "> > > > "},
    {"PingIsAnswered", "ping 1\nxboard\nping 22\n", "> pong 1\n> pong 22\n"},
    {"HintOfAMate", "setboard 7k/8/6K1/8/8/8/8/R7 w - - 0 1\nhint\n", "> > Hint: a1a8\n> "},
    {"NoHintWithoutALegalMove", "setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1\nhint\n", "> > > "},
    {"LevelAndTimePrompt", "level 40 5 0\ntime 30000\n", "> > > "},
    // A word that is no command is a move only in a move's form.
    {"UnknownCommand", "xboard\nfrobnicate\n", "> Error (unknown command): frobnicate\n"},
    {"UnknownCommandPrompts", "frobnicate\n", "> Error (unknown command): frobnicate\n> "},
    {"CommandsOfFeaturesNotAnnounced", "xboard\nsetscore 100 5\nlift e2\n",
     "> Error (unknown command): setscore\nError (unknown command): lift\n"},
    {"AlgebraicMoveIsNoMoveForm", "xboard\nNf3\ne4\n",
     "> Error (unknown command): Nf3\nError (unknown command): e4\n"},
    {"CastlingFormsAreMoves", "xboard\nO-O\nO-O-O\n0-0\n0-0-0\n",
     "> Illegal move: O-O\nIllegal move: O-O-O\nIllegal move: 0-0\nIllegal move: 0-0-0\n"},
    {"CoordinatesWithTrailingTextAreAMove", "xboard\ne2e5+\nh9h1\n",
     "> Illegal move: e2e5+\nError (unknown command): h9h1\n"},
};

class Transcripts : public testing::TestWithParam<TranscriptCase> {};

// None of the table's scripts sends quit, so status 0 also shows that the engine ends normally
// when its input closes.
TEST_P(Transcripts, OutputIsExact) {
  TempFolder folder;
  // The settings file keeps the runs light: with it the hash table is 1 MB, without it 128 MB, as
  // the two banner tests show.
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), GetParam().input);
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(AfterStartup(t.output), GetParam().expected);
}

// The name field becomes part of the test name, so it must be unique within the table and hold
// only characters googletest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Protocol, Transcripts, testing::ValuesIn(kTranscripts),
                         [](const testing::TestParamInfo<TranscriptCase>& info) { return info.param.name; });

TEST(Protocol, ProtoverTwoSendsTheFeatureList) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), "xboard\nprotover 2\n");
  // The "> " is the start-up prompt. Since xboard has silenced later ones, nothing may follow the
  // last feature line.
  EXPECT_EQ(AfterStartup(t.output), "> " + kFeatures);
}

TEST(Protocol, StartupBannerWithoutSettingsFile) {
  TempFolder folder;
  const Transcript t = RunEngine(folder.Path(), "quit\n");
  EXPECT_EQ(t.status, 0);
  // The complaint about the settings file comes ahead of the banner, and the engine carries on
  // with its default table: 128 * 1024 * 1024 = 134217728 bytes.
  const std::string expected = "Tharlen.ini initialization file not found!\n" + Banner() +
                               "allocating hash table of 134217728 (128MB) size\n";
  EXPECT_EQ(t.output.substr(0, expected.size()), expected);
  // The output ends in the start-up prompt, so quit itself prints nothing.
  EXPECT_EQ(t.output.substr(t.output.size() - 2), "> ");
}

TEST(Protocol, StartupBannerWithSettingsFile) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), "quit\n");
  // Anchored at the first character, so this also proves that no message about a missing settings
  // file comes before the banner.
  const std::string expected = Banner() + "allocating hash table of 1048576 (1MB) size\n";
  EXPECT_EQ(t.output.substr(0, expected.size()), expected);
}

// Moves are found among the legal moves by their text: a prefix match that
// ignores case, so trailing text is ignored and promotions need their letter.
struct MoveTextCase {
  const char* name;
  const char* setup;
  // The legal move's text has to be a prefix of this, not the other way round. "e2e4xyz" begins
  // with "e2e4" and is played; "e7e8" is shorter than "e7e8q" and the other promotions, so it
  // matches none of them.
  const char* move;
  const char* fenAfter;  // empty: the move is illegal
};

// The positions are in the engine's own rendering: the last counter reads 0 after the move even
// where setboard gave 1. New rows need the text as eval prints it. The rows that use new add
// force, so that the engine does not reply and change the position before eval shows it.
const MoveTextCase kMoves[] = {
    {"UpperCase", "new\nforce\n", "E2E4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0"},
    {"TrailingText", "new\nforce\n", "e2e4xyz", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0"},
    {"PromotionLetterLowerCase", "setboard 8/4P2k/8/8/8/8/8/4K3 w - - 0 1\n", "e7e8q", "4Q3/7k/8/8/8/8/8/4K3 b - - 0 0"},
    {"UnderPromotion", "setboard 8/4P2k/8/8/8/8/8/4K3 w - - 0 1\n", "e7e8n", "4N3/7k/8/8/8/8/8/4K3 b - - 0 0"},
    {"PromotionWithoutLetter", "setboard 8/4P2k/8/8/8/8/8/4K3 w - - 0 1\n", "e7e8", ""},
    {"CastlingByKingSquares", "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n", "e1g1",
     "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 0"},
    {"QueenSideCastling", "setboard r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\n", "e8c8",
     "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 0 0"},
    {"NoSuchMove", "new\nforce\n", "e2e5", ""},
};

class MoveTexts : public testing::TestWithParam<MoveTextCase> {};

TEST_P(MoveTexts, MatchLegalMoves) {
  const MoveTextCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  // The move's effect is read back through eval, which prints the current position in its reply.
  const Transcript t = RunEngine(folder.Path(), std::string("xboard\n") + c.setup + c.move + "\neval\n");
  if (*c.fenAfter) {
    // The " = " after the position closes the match, so the counters at its end are compared in
    // full.
    EXPECT_NE(t.output.find(std::string("static evaluation of ") + c.fenAfter + " = "), std::string::npos)
        << t.output;
    EXPECT_EQ(t.output.find("Illegal move"), std::string::npos);
  } else {
    // The refusal quotes the move as it was typed.
    EXPECT_NE(t.output.find(std::string("Illegal move: ") + c.move + "\n"), std::string::npos) << t.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Protocol, MoveTexts, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveTextCase>& info) { return info.param.name; });

// Runs interactively because it has to look at the output between two commands, which a script
// sent in one piece does not allow.
TEST(Protocol, MovesAreAnsweredOnlyOnceTheEngineHasASide) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("xboard");
  engine.Send("e2e4");
  engine.Send("eval");
  // The eval was sent after e2e4, so its reply is the sign that the move has been taken. Checking
  // for a reply move before this would prove nothing.
  ASSERT_TRUE(engine.WaitFor("static evaluation of"));
  EXPECT_EQ(engine.Output().find("move "), std::string::npos);
  // Gives the engine the side to move, here Black, and from then on it must answer.
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\nmove "));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Protocol, LoadfenEqualsSetboard) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const Transcript a = RunEngine(folder.Path(), "xboard\nsetboard " + fen + "\neval\n");
  const Transcript b = RunEngine(folder.Path(), "xboard\nloadfen " + fen + "\neval\n");
  const size_t at = a.output.find("static evaluation of");
  // Makes sure the first run really reached an evaluation, so that two equal refusals cannot pass
  // as equal positions.
  ASSERT_NE(at, std::string::npos);
  // Comparing from the evaluation onward covers position, score and signature, and leaves out the
  // start-up text.
  EXPECT_EQ(a.output.substr(at), b.output.substr(b.output.find("static evaluation of")));
}

// Positions the engine cannot play are refused, and it stays usable.
TEST(Protocol, UnplayablePositionsAreRefused) {
  const char* kBad[] = {
      "setboard 8/8/8/8/8/8/8/K7 w - - 0 1",                // no black king
      "setboard kk6/8/8/8/8/8/8/K7 w - - 0 1",              // two black kings
      "setboard k7/8/8/8/8/8/8/K6r b - - 0 1",              // side not to move in check
      "setboard k6P/8/8/8/8/8/8/K7 w - - 0 1",              // pawn on the last rank
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",  // a ninth rank
      "setboard rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // nine squares in a rank
      "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1",  // en passant off the board
      "setboard 4k3/8/8/8/8/8/8/4K3 w - - -2 -3",           // counters below zero
  };
  for (const char* line : kBad) {
    TempFolder folder;
    folder.Write("Tharlen.ini", QuickIni());
    // The go and a1a2 probe the engine right after the refusal; new and the rest prove that it can
    // still play. The force is needed because the check for "\nmove " covers the whole output, and
    // a reply to e2e4 would break it.
    const Transcript t = RunEngine(folder.Path(), std::string("xboard\n") + line + "\ngo\na1a2\nnew\nforce\ne2e4\neval\n");
    EXPECT_EQ(t.status, 0) << line;
    // This error echoes the whole line with its arguments, unlike the number errors, which name
    // only the command.
    EXPECT_NE(t.output.find(std::string("Error (illegal position): ") + line + "\n"), std::string::npos)
        << t.output;
    EXPECT_EQ(t.output.find("\nmove "), std::string::npos) << line;
    // In the first position the white king stands on a1, so a1a2 would be legal if the refused
    // board had been kept.
    EXPECT_NE(t.output.find("Illegal move: a1a2\n"), std::string::npos) << line;
    EXPECT_NE(t.output.find("static evaluation of rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0"),
              std::string::npos)
        << line;
  }
}

// A ping that comes while the engine thinks on its own move is answered
// after that move; one while it ponders, at once.
TEST(Protocol, PingWhileThinkingFollowsTheMove) {
  XboardEngine engine;
  engine.Send("new");
  // Turns pondering on, so that the second ping meets an engine thinking on the opponent's time
  // and not an idle one.
  engine.Send("hard");
  engine.Send("st 1");
  engine.Send("go");
  // Waits for search output, so that the ping arrives during the think and not before it has
  // begun.
  ASSERT_TRUE(engine.WaitFor("\n 1 "));
  engine.Send("ping 9");
  EXPECT_TRUE(engine.WaitFor("\nmove "));
  EXPECT_TRUE(engine.WaitFor("pong 9\n"));
  engine.Send("ping 10");
  EXPECT_TRUE(engine.WaitFor("pong 10\n"));
}

TEST(Protocol, MissingNumbersKeepPreviousValues) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  // Each command appears without its numbers, and level and time also with good ones, so the log
  // can show which values survived. The bare time comes before the valid one and must not disturb
  // it.
  const Transcript t = RunEngine(folder.Path(), "xboard\nlevel 40 5 0\nlevel 30\ntime\ntime 30000\nperft\nperft 0\nprotover\n");
  EXPECT_NE(t.output.find("Error (level needs moves, base and increment): level\n"), std::string::npos);
  EXPECT_NE(t.output.find("Error (time needs the clock in centiseconds): time\n"), std::string::npos);
  EXPECT_NE(t.output.find("Error (perft needs a depth from 1 to 20): perft\n"), std::string::npos);
  EXPECT_NE(t.output.find("Error (protover needs a version number): protover\n"), std::string::npos);
  const std::string log = ReadTheLog(folder);
  ASSERT_FALSE(log.empty());
  // The second level keeps 40 moves; the budget is a fortieth of the clock less the margin.
  const std::string levelLine = "< Finished level, nFischerInc = 0, nLevelMoves = 40\n";
  const size_t first = log.find(levelLine);
  ASSERT_NE(first, std::string::npos) << log;
  // Searching from first + 1 finds a second, separate line: the incomplete "level 30" logs the
  // same values as the full command before it.
  EXPECT_NE(log.find(levelLine, first + 1), std::string::npos) << log;
  // The clock of 30000 centiseconds is 300000 ms; a fortieth is 7500 ms, and the margin of 50
  // leaves 7450.
  EXPECT_NE(log.find("< Finished time -- nThinkTime = 7450, nGameMove = 0\n"), std::string::npos) << log;
}

// Numbers no GUI would send: read without overflow, answered with an error
// or held in range, and the engine goes on.
struct NumberCase {
  const char* name;
  const char* input;
  const char* output;  // a text the output must hold; empty: none
  // Searched only in the output after start-up. The banner already holds "feature done=0", so a
  // search of the whole output for "feature" would always find one.
  const char* absent;  // a text it must not hold; empty: none
  const char* log;     // a line the log must hold; empty: none
};

// Several inputs are chosen to look harmless if cut to 32 bits: 4294967298 is 2^32 + 2 and would
// pass for protover 2, and 4294967396 is 2^32 + 100 and would pass for a clock of one second. The
// increment is logged at nine tenths: 0.1 seconds is 100 ms and gives 90, and 77760000 is nine
// tenths of 86400000 ms, one day. The time rows send level first so that the budget rests on a
// known time control.
const NumberCase kNumbers[] = {
    {"PerftFarTooDeep", "perft 1000\n", "Error (perft needs a depth from 1 to 20): perft\n", "perft 1000 =", ""},
    {"PerftOverflowingDepth", "perft 99999999999999999999999\n", "Error (perft needs a depth from 1 to 20): perft\n",
     "", ""},
    {"PerftNegative", "perft -3\n", "Error (perft needs a depth from 1 to 20): perft\n", "", ""},
    {"PerftNotANumber", "perft two\n", "Error (perft needs a depth from 1 to 20): perft\n", "", ""},
    {"PerftLeadingBlanks", "   perft    2\n", "perft 2 = 400 in time ", "Error", ""},
    {"ProtoverWrappingToTwo", "protover 4294967298\n", "", "feature", ""},
    {"ProtoverNotANumber", "protover two\n", "Error (protover needs a version number): protover\n", "feature", ""},
    {"TimeBeyondAnyClock", "level 0 5 0\ntime 4294967396\n", "", "Error",
     "< Finished time -- nThinkTime = 24999950, nGameMove = 0\n"},
    {"TimeNotANumber", "time 12abc\n", "Error (time needs the clock in centiseconds): time\n", "", ""},
    {"TimeWithLeadingBlanks", "level 0 5 0\n  time   500\n", "", "Error",
     "< Finished time -- nThinkTime = 50, nGameMove = 0\n"},
    {"LevelHugeIncrement", "level 0 5 4294967\n", "", "Error",
     "< Finished level, nFischerInc = 77760000, nLevelMoves = 0\n"},
    {"LevelFractionalIncrement", "level 0 0:10 0.1\n", "", "Error",
     "< Finished level, nFischerInc = 90, nLevelMoves = 0\n"},
    {"LevelNegativeMoves", "level -40 5 0\n", "Error (level needs moves, base and increment): level\n", "", ""},
    {"LevelNegativeIncrement", "level 0 5 -2\n", "Error (level needs moves, base and increment): level\n", "", ""},
    {"OtimNotANumber", "otim soon\n", "Error (otim needs the clock in centiseconds): otim\n", "", ""},
};

class Numbers : public testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, ReadWithoutOverflow) {
  const NumberCase& c = GetParam();
  TempFolder folder;
  // Logging is switched on for every row because some results, such as the think time, are checked
  // only in the log.
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  const Transcript t = RunEngine(folder.Path(), std::string("xboard\n") + c.input + "eval\n");
  EXPECT_EQ(t.status, 0);
  const std::string output = AfterStartup(t.output);
  // The eval after the odd input must still be answered, which shows that the engine kept reading
  // commands.
  EXPECT_NE(output.find("static evaluation of "), std::string::npos) << output;
  if (*c.output) {
    EXPECT_NE(output.find(c.output), std::string::npos) << output;
  }
  if (*c.absent) {
    EXPECT_EQ(output.find(c.absent), std::string::npos) << output;
  }
  if (*c.log) {
    EXPECT_NE(ReadTheLog(folder).find(c.log), std::string::npos) << ReadTheLog(folder);
  }
}

INSTANTIATE_TEST_SUITE_P(Protocol, Numbers, testing::ValuesIn(kNumbers),
                         [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(Protocol, PerftCommandCountsTheGamePosition) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), "xboard\nnew\nforce\ne2e4\nperft 3\n");
  // Three plies from the start position would give 8902, so 13160 shows that perft counts from the
  // position after e2e4.
  EXPECT_NE(t.output.find("perft 3 = 13160 in time "), std::string::npos) << t.output;
}

TEST(Protocol, EvalShowsPositionTextAndSignature) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), "xboard\neval\n");
  const std::string prefix = "static evaluation of rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0 = 0, sig = ";
  const size_t at = t.output.find(prefix);
  ASSERT_NE(at, std::string::npos) << t.output;
  // Takes one character more than the signature's eight, so that its end can be checked too.
  const std::string sig = t.output.substr(at + prefix.size(), 9);
  EXPECT_EQ(sig.size(), 9u);
  // The first character that is no upper-case hex digit must be at index 8, which means exactly
  // eight digits; the next check wants a line end there.
  EXPECT_EQ(sig.find_first_not_of("0123456789ABCDEF"), 8u) << sig;
  EXPECT_EQ(sig[8], '\n');
}

TEST(Protocol, ExitOutsideAnalysisEndsTheProgram) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  // RunEngine would not do here: it closes the input, which ends the program too, and the exit
  // command would go untested.
  EngineProcess engine(folder.Path());
  engine.Send("exit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Protocol, ResultKibitzesGoodGame) {
  TempFolder folder;
  // Kibitzing has to be switched on here, since the feature list announces it as off by default.
  folder.Write("Tharlen.ini", QuickIni("kibitz=1\n"));
  const Transcript t = RunEngine(folder.Path(), "xboard\nresult 1-0 {White wins}\n");
  const std::string greeting =
      "tellics kibitz Hello, this is Tharlen, a fledgling chess engine that plays around 2000 ELO. Thanks for playing!\n";
  EXPECT_NE(t.output.find(greeting), std::string::npos);
  EXPECT_NE(t.output.find("tellics kibitz Good Game!\n"), std::string::npos);
}

}  // namespace
