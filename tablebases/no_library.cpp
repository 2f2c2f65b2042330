// The tablebases of an engine built without the probing library (where no
// build of it can be had, as for WebAssembly): there are none, and the
// engine offers no settings for them.
#include "tablebases/tablebases.h"

int bTablebases = 0;

void StartTablebaseLibrary(const char*, int) {}

const std::vector<TableFile>& RefusedTableFiles() {
  static const std::vector<TableFile> none;
  return none;
}

const char* SelfTestScreenText(int) { return ""; }

const char* SelfTestLogText(int) { return ""; }

int ProbeSelfTest(int, int*, unsigned*) { return 0; }

int SelfTestVerdict(int, int, unsigned, char* text, int size) {
  if (size > 0) text[0] = 0;
  return 0;
}

int ProbeTablebase(const Board&, u8, int) { return -1; }

void StopTablebases() {}
