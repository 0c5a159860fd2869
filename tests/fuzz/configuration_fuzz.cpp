// The fixed-line configuration, special.txt and system.cnf over arbitrary files: a short or
// odd file is refused or read, never a crash. Input: tolvan.cnf, 0xFF, special.txt, 0xFF,
// system.cnf.
#include "config/config.h"
#include "config/settings.h"
#include "fuzz_input.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [cnf, rest] = SplitAt(AsText(data, size), '\xff');
  auto [special, system] = SplitAt(rest, '\xff');
  WriteScratch("tolvan.cnf", cnf);
  WriteScratch("special.txt", special);
  WriteScratch("system.cnf", system);

  Config config;
  SpecialText texts;
  try {
    ReadConfiguration(ScratchDir(), "1", config, texts);
    Require(config.dailyMinutes >= -32768 && config.dailyMinutes <= 32767,
            "daily minutes in 16 bits");
  } catch (const ConfigMissing&) {
  }
  SystemSettings settings = LoadSystemSettings(ScratchDir());
  (void)settings.PortBackend("COM1");
  return 0;
}
