// The real engine behind a pipe in a fresh folder, as an xboard-type GUI
// drives it: "xboard" sent first, so no prompts.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_process.h"

struct XboardEngine {
  explicit XboardEngine(const std::string& extraIni = "", long long addressSpaceBytes = 0) {
    folder.Write("Tharlen.ini", QuickIni(extraIni));
    process = std::make_unique<EngineProcess>(folder.Path(), std::vector<std::string>{}, addressSpaceBytes);
    process->Send("xboard");
  }
  ~XboardEngine() { Quit(); }
  void Send(const std::string& line) { process->Send(line); }
  // Waits for text after everything matched before.
  bool WaitFor(const std::string& text, int ms = 60000) { return process->WaitFor(text, ms); }
  // Everything sent so far has been handled: eval is answered, or refused
  // while a search runs. Later waits look only beyond the answer.
  void Sync() {
    const size_t from = process->Output().size();
    Send("eval");
    const long long deadline = NowMs() + 60000;
    while (NowMs() < deadline) {
      for (const char* answer : {"static evaluation of ", "eval command not handled while engine is "}) {
        const std::string& out = process->Output();
        const size_t at = out.find(answer, from);
        if (at == std::string::npos || out.find('\n', at) == std::string::npos) continue;
        while (process->Mark() <= at && process->WaitFor(answer, 0)) {
        }
        process->WaitFor("\n", 0);
        return;
      }
      process->Collect(20);
    }
    ADD_FAILURE() << "no answer to eval:\n" << process->Output().substr(from);
  }
  // Ends the engine with quit; true when it ended cleanly. The log is
  // complete only after this.
  bool Quit() {
    if (quit) return status == 0;
    quit = true;
    Send("quit");
    status = process->WaitExit();
    EXPECT_EQ(status, 0);
    return status == 0;
  }
  std::string Log() {
    Quit();
    return ReadTheLog(folder);
  }
  const std::string& Output() { return process->Output(); }
  std::string Since(size_t at) { return process->Output().substr(at); }
  size_t Size() { return process->Output().size(); }

  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
  bool quit = false;
  int status = -2;
};
