// The data-file line reader over arbitrary files: lines never hold a line end, never add
// bytes, and the number reader never crashes.
#include <stdexcept>

#include "fuzz_input.h"
#include "os/failure.h"
#include "os/files.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = WriteScratch("lines.dat", AsText(data, size));
  LineReader reader(path);
  std::string line;
  size_t total = 0;
  size_t lines = 0;
  while (reader.Next(line)) {
    Require(line.find('\r') == std::string::npos, "no CR inside a line");
    Require(line.find('\n') == std::string::npos, "no LF inside a line");
    total += line.size();
    ++lines;
  }
  Require(total + lines <= size + 1, "lines hold no more than the file");
  LineReader numbers(path);
  try {
    for (;;) (void)numbers.Number();
  } catch (const InputPastEnd&) {
  } catch (const std::overflow_error&) {
    // the Overflow failure of a number beyond the single-precision range
  }
  return 0;
}
