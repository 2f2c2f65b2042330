// Engine control: the engine's modes, the requests to the running search, the
// protocol flags, the clock and the console. All of it is global state that
// lives for the run; ResetEngineState puts it back to its start-up values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "position/board.h"
#include "position/scores.h"
#include "search/control.h"

#if defined(__i386__) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4)
constexpr const char* VERSION_STRING = "Tharlen 0.84-32 QZ";
constexpr const char* BITNESS_LINE = "- 32-bit version                 -\n";
#else
constexpr const char* VERSION_STRING = "Tharlen 0.84-64 QZ";
constexpr const char* BITNESS_LINE = "- 64-bit version                 -\n";
#endif
constexpr const char* BUILD_DATE = "(9/4/10)";

extern int bCommandPending;
extern u8 nComputerSide;
extern int bPost;
extern int bXboard;
extern int bKibitz;
extern int bLogging;
extern int bComputerOpponent;
// The GUI speaks UCI: chosen by the first command, kept for the run.
extern int bUci;
extern int bBookMove;
extern Move mvPonder;
extern int nLastScore;
// The position set up last could not be played; moves and searches are
// refused until the next new or setboard.
extern int bPositionInvalid;
// The predicted reply the engine ponders on stands on GameBoard.
extern int bPonderReplyMade;

// ---- Clock (timecontrol.cpp) -------------------------------------------------------
extern int nLevelMoves;
extern int nFischerInc;
extern int nMovesToGo;
// The engine's clock from the last `time` (ms; -1 before the first). The
// budget, the hard limit and the polling rate are in search/control.h.
extern int nClockMs;
// A fixed time for every move (xboard's st, ms; 0: the clock is shared out).
extern int nFixedMoveMs;
// The fixed part of the margin kept on the clock for the GUI's and the pipe's
// delay (ms).
constexpr int DEFAULT_MOVE_OVERHEAD = 50;
extern int nMoveOverhead;
int PollMaskForBudget(int thinkTimeMs);
int TimeMargin(int clockMs);
// Budget, hard limit and polling rate from a clock, the credited increment
// and the moves left to the next control (0: none).
void SetBudget(int clockMs, int increment, int movesToGo);
// The same from the last `time` and the `level` control, counting the moves
// of the session from the engine's own; nothing when no clock has come yet.
void AllocateTime();
// The engine's clock as the GUI gives it (ms), shared out by the time
// control set last.
void SetGameClock(int clockMs);
// A search that only a stop, a depth or a node count ends.
void SetNoTimeLimit();
// A fixed time for the move (ms).
void SetMoveTime(int ms);
constexpr int MAX_MOVE_OVERHEAD = 5000;

// ---- Numbers and words in command lines (numbers.cpp) --------------------------
// A whole decimal number with an optional sign after blanks, held within
// +-10^15; false when none stands there or the word goes on past its digits.
bool ReadInteger(const char*& p, long long& value);
// Seconds with an optional fraction (0.1) as milliseconds; no sign.
bool ReadSecondsAsMs(const char*& p, long long& ms);
// The next blank-delimited word, cut to size - 1 characters; false at the
// end of the line.
bool ReadWord(const char*& p, char* word, int size);
// A text that holds one whole number and nothing else but blanks.
bool ReadOnlyInteger(const char* p, long long& value);
// Copies a text without its line end and the blanks around it, cut to size - 1.
void CopyTrimmed(const char* text, char* copy, int size);

// ---- Console and input (console.cpp) -------------------------------------------
// The longest command line the engine takes, its line end not counted;
// longer ones are dropped whole. A UCI GUI sends the whole game in one
// position line: a 6000-ply game fits many times over.
constexpr int MAX_INPUT_LINE_CHARS = 1 << 20;
constexpr int LINE_BUFFER_SIZE = MAX_INPUT_LINE_CHARS + 3;
// The longest word, or line of the settings file, the engine keeps.
constexpr int MAX_LINE_CHARS = 255;
// A command word, or any one word of a line.
constexpr int INPUT_LINE_SIZE = MAX_LINE_CHARS + 3;
extern char szInputLine[LINE_BUFFER_SIZE];
extern char szCommand[INPUT_LINE_SIZE];
extern int bInputIsPipe;
void PrepareOutput();
// Prepares standard input and starts the thread that reads it.
void SetUpConsole();
int InputAvailable();
int ReadCommandLine(int block);
// Reads a line (blocking or not) and hands it to the command handler. End of
// input ends the engine as quit does.
void ReadAndHandleCommand(int block);
// What the input reader hands on: bytes as they come, cut into lines here,
// and the end of input. Tests feed the engine the same way.
void AcceptInput(const char* bytes, int count);
void EndOfInput();
// Forgets every line not yet taken (tests).
void ClearInput();
// A line too long to take was dropped; when it set up a position (UCI's
// position, xboard's setboard) the engine no longer has the GUI's one.
void LoseLongPosition(const char* firstWord);

// ---- Settings and log (inifile.cpp, log.cpp) ----------------------------------
constexpr int TB_FOLDER_SIZE = 256;
extern char szTablebaseFolder[TB_FOLDER_SIZE];
extern int nTablebaseCompression;
extern FILE* LogFile;
void ReadIniFile();
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 2048;
// Size in megabytes chosen for a hashsize value; *pClamped tells whether the
// value had to be brought into 1..2048.
int HashSizeMegabytes(long long value, int* pClamped);
void OpenLogFile();
void CloseLogFile();
// The trace log switched on (a new file) or off while the engine runs.
void SetTraceLog(int on);
// Standard output and the log.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line to a UCI GUI (the line end is added); the log keeps it after "< ".
void SendLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Where files are found (datafiles.cpp) -------------------------------------------
constexpr int DATA_PATH_SIZE = 4096;
// The data folder of an installed engine, <program folder>/../share/games/tharlen;
// empty when the engine is not installed there.
extern char szDataFolder[DATA_PATH_SIZE];
void FindDataFolder();
// The path to open for the data file `name`: the name itself when the working
// folder has the file, else the data folder's copy when there is one, else the
// name again.
const char* DataFilePath(const char* name, char* path, size_t size);
// The same for a folder (the logs, the tablebases).
const char* DataFolderPath(const char* name, char* path, size_t size);
// Hands the book the paths of its files.
void FindBookFiles();
// An installed engine with no tablebase folder set uses Debian's tables of the
// configured compression scheme.
void ChooseTablebaseFolder();

// ---- The opening book (opening_book.cpp) ---------------------------------------------
// A Polyglot book the player chose ("" for none): while it is open it takes
// the place of the engine's own book.
extern char szPolyglotBook[DATA_PATH_SIZE];
// From a Polyglot book always the heaviest move rather than a weighted draw.
extern int bBestBookMove;
// Opens the Polyglot book at `path` (found as the settings file is), or
// closes it for "". False, with the reason, when the file is no Polyglot
// book: the engine's own book plays then.
bool SetPolyglotBook(const char* path, char* reason, int size);
// The book's move for the position, drawn as the book says; false when the
// book has none (or no book plays: OwnBook off, a Chess960 game).
bool FindBookMove(const Board& board, u8 side, Move& move);
// The moves the book plays in the position, with the share of the draws
// each one wins (percent); the number listed.
struct BookMoveShare {
  Move mv;
  int nPercent;
};
int ListBookMoves(const Board& board, u8 side, BookMoveShare* out, int max);

// ---- Tablebases at start-up (tablebase_start.cpp) ------------------------------------
// Starts the library with the settings and shows the sample positions.
void StartTablebases();
// Starts the library again with the folder and scheme now set, checking the
// tables as at start-up but printing nothing: whether the tables are used
// (the five-piece test decides), and in *pAnswered one bit for each sample
// position that answered (bit 0: three pieces, 1: four, 2: five).
int RestartTablebases(int* pAnswered);
constexpr int MIN_TB_COMPRESSION = 1;
constexpr int MAX_TB_COMPRESSION = 4;
// A new tablebase folder from the GUI, used from the library's next start;
// false, with nothing changed, when the name does not fit.
bool SetTablebaseFolder(const char* folder);

// ---- Root moves kept out of the search (excluded_moves.cpp) ------------------------
// The position the GUI has, and its side to move: the game's, without the
// predicted reply the engine ponders on.
u8 GuiPosition(Board& board);
// A new game position: every move is searched again.
void ResetRootMoves();
// Before the engine's turn: the search gets the GUI's set for the game
// position, and an empty one when it ponders on a predicted reply.
void SyncExcludedRootMoves();
// A UCI search restricted to these legal moves: every other legal move is
// left out of it; an empty list leaves out nothing.
void RestrictRootMoves(const MoveList& allowed);
// The search's set holds the move (from, to, flags).
bool RootMoveExcluded(const Move& move);

// ---- The protocol (protocol_choice.cpp) ----------------------------------------------
// Hands the line read to the xboard or the UCI handler; the first command
// chooses for the run.
void DispatchCommand();

// ---- Options the user changes (options.cpp) --------------------------------------------
// Both protocols show them in their own syntax (uci_options.cpp,
// xboard_options.cpp); the values live where the engine uses them.
extern int bOwnBook;
// xboard analysis shows its scores from White's side, as this engine once
// did, instead of the side to move's.
extern int bAnalysisFromWhite;
constexpr int OPTION_SPIN = 0;
constexpr int OPTION_CHECK = 1;
constexpr int OPTION_BUTTON = 2;
constexpr int OPTION_STRING = 3;
// A file's path: a string in UCI, xboard's file chooser.
constexpr int OPTION_FILE = 4;
constexpr int SHOWN_IN_UCI = 1;
constexpr int SHOWN_IN_XBOARD = 2;
constexpr int OPTION_HASH = 0;
constexpr int OPTION_CLEAR_HASH = 1;
constexpr int OPTION_PONDER = 2;
constexpr int OPTION_OWN_BOOK = 3;
constexpr int OPTION_TB_PATH = 4;
constexpr int OPTION_TB_COMPRESSION = 5;
constexpr int OPTION_MOVE_OVERHEAD = 6;
constexpr int OPTION_THREADS = 7;
constexpr int OPTION_MULTIPV = 8;
constexpr int OPTION_TRACE_LOG = 9;
constexpr int OPTION_KIBITZ = 10;
constexpr int OPTION_CHESS960 = 11;
constexpr int OPTION_ANALYSIS_WHITE = 12;
constexpr int OPTION_LIMIT_STRENGTH = 13;
constexpr int OPTION_ELO = 14;
constexpr int OPTION_BOOK_FILE = 15;
constexpr int OPTION_BEST_BOOK_MOVE = 16;
constexpr int ENGINE_OPTIONS = 17;
struct EngineOption {
  int nId;
  const char* szName;
  int nType;
  int nMin;  // spin: the range; check: 0 and 1
  int nMax;
  int nShownIn;  // SHOWN_IN_UCI, SHOWN_IN_XBOARD or both
};
extern const EngineOption EngineOptions[ENGINE_OPTIONS];
// The option of that name (any case) the protocol shows; null when none.
const EngineOption* FindOption(const char* name, int protocol);
// The current value of a spin or check option.
int OptionValue(int id);
// The current text of a string option.
const char* OptionText(int id);
// A value in the option's range (a button's is ignored), applied or queued.
void SetOption(int id, int value);
// A string or file option's new text; false, with the reason and nothing
// changed, when the engine cannot take it.
bool SetOptionText(int id, const char* text, char* reason, int size);

// ---- Changes that wait for the search (pending_changes.cpp) ------------------------
// The table's size, its clearing and the tablebases' restart never change
// under a running search: they are queued here and applied only while no
// search runs, when a protocol handler asks at an idle moment, at the
// xboard main loop's wait for input, or when the next search starts.
void RequestHashSize(long long megabytes);  // by the rule of hashsize=
void RequestClearHash();
void RequestTablebaseRestart();
int SettingsPending();
void ApplyPendingOptions();
// Think, with whatever waits applied first and the search marked as running.
int RunSearch();
int SearchRunning();
// "allocating hash table of ... size", on the screen and in the log.
void ReportHashTableSize();

// ---- Start-up and main loop (startup.cpp) -------------------------------------------
void ResetEngineState();
void StartEngine();
[[noreturn]] void MainLoop();
// quit, and the end of input: a UCI search in progress sends its move
// first; then the helper threads, the table, the log and the tablebases end.
[[noreturn]] void QuitEngine();

// ---- The bench (bench.cpp) ----------------------------------------------------------
struct BenchPosition {
  const char* szName;
  const char* szFen;
};
constexpr int BENCH_POSITIONS = 8;
constexpr int DEFAULT_BENCH_DEPTH = 8;
constexpr int MAX_BENCH_DEPTH = 20;
extern const BenchPosition BenchPositions[BENCH_POSITIONS];
// A clean engine for the bench: no clock, no input, no tablebases, its own
// table.
void PrepareBench();
// A bench position on the game board, in a new game, no nodes counted yet.
void SetUpBenchPosition(const BenchPosition& position);
// Searches one position to the depth from a cleared table; its node count.
u32 BenchSearch(const BenchPosition& position, int depth, int& score);
// Every position, one line each, then "<nodes> nodes <speed> nps". Its
// exit status.
int RunBench(int depth);

// ---- The move to send (best_move.cpp) ------------------------------------------------
// The legal move of the game position equal to `move` (from, to, flags).
bool FindLegalMove(const Move& move, Move& legal);
// The move a finished search sends: its best move when that is legal here,
// else the move it would have tried first (a search stopped before its first
// root move was done); never a move the search was told to leave out. False
// when there is no such move.
bool ChooseMoveToSend(Move& move);
// The opponent's reply the search's line expects after its first move; not
// yet tested for legality.
bool PredictedReply(Move& predicted);

// ---- A game (game.cpp) -----------------------------------------------------------
// A new game: the initial position, and a clean slate for the search.
void StartNewGame();
// "1/2-1/2 {...}" when the game's last move drew it.
void AnnounceGameDraw();
