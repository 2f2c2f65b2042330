// Drives the real engine binary through pipes, the way a chess GUI does: a
// working folder of its own, lines written to its standard input, everything
// it prints collected from its standard output.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Milliseconds from a monotonic clock.
long long NowMs();

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::string& contents) const;
  std::string Read(const std::string& name) const;
  std::vector<std::string> List(const std::string& subfolder) const;

 private:
  std::string path_;
};

// The settings most tests start the engine with: a small table, no log.
std::string QuickIni(const std::string& extra = "");

// The one log file an engine run wrote into folder/logs; empty when there
// is not exactly one.
std::string ReadTheLog(const TempFolder& folder);
// A text file the engine wrote into the folder, Windows line ends read as
// plain ones (see WindowsLineEnds).
std::string ReadEngineText(const TempFolder& folder, const std::string& name);

// True when the engine's text, its output and its log, ends lines with CR
// LF: it is a Windows program, run by a Windows test program or named by
// THARLEN_TEST_ENGINE (an .exe under Wine). The tests then see plain line
// ends.
bool WindowsLineEnds();
// Drops the CR of every CR LF in text[from...]; a CR at the very end stays,
// since its LF may be yet to come.
void DropCarriageReturns(std::string& text, size_t from = 0);

class EngineProcess {
 public:
  // Starts the engine in `folder`, with these command-line arguments and,
  // when addressSpaceBytes is not 0, no more address space than that.
  explicit EngineProcess(const std::string& folder, const std::vector<std::string>& arguments = {},
                         long long addressSpaceBytes = 0);
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  void Send(const std::string& line);  // a line end is added
  void SendRaw(const std::string& text);  // exactly these bytes
  // Writes raw bytes, no line end added. While the engine's input pipe is
  // full, its output is read so that neither side can block the other.
  // False when the engine stopped taking input (it ended, or nothing could
  // be written within timeoutMs).
  bool Write(const std::string& bytes, int timeoutMs = 20000);
  // Collects whatever the engine prints during the next `ms` milliseconds.
  void Collect(int ms);
  void CloseInput();
  // Waits until the output holds `text` after everything already matched;
  // true when it came in time. Later waits look only beyond the match.
  bool WaitFor(const std::string& text, int timeoutMs = 20000);
  // Waits for the process to end; its exit status, or -1 on timeout or a
  // signal.
  int WaitExit(int timeoutMs = 20000);
  bool Running();
  // Waits until no process holds the engine's output open any more: it
  // ended, and nothing it started kept the pipe. True when that came in time.
  bool WaitForEndOfOutput(int timeoutMs);
  // The signal that ended the process, 0 when it exited or still runs.
  int Signal() const { return signal_; }
  const std::string& Output() { return output_; }
  pid_t Pid() const { return pid_; }
  size_t Mark() const { return mark_; }

 private:
  bool ReadSome(int timeoutMs);
  pid_t pid_ = -1;
  int toEngine_ = -1;
  int fromEngine_ = -1;
  int status_ = -2;
  int signal_ = 0;
  std::string output_;
  size_t mark_ = 0;
};

// Waits until the engine shows a search line (either protocol) of `depth`
// or deeper after position `from` of its output. With helpers no one depth
// is sure to be shown: an iteration's lines give way to a helper's deeper
// result.
bool WaitForDepth(EngineProcess& engine, int depth, size_t from, int ms = 60000);

struct Transcript {
  std::string output;
  int status;
};

// Starts the engine in `folder`, sends every line of `input`, closes its
// input and collects all it prints until it ends.
Transcript RunEngine(const std::string& folder, const std::string& input, int timeoutMs = 30000);
