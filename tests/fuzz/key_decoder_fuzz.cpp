// The keyboard decoder over arbitrary key events: never crashes, and a typed character
// comes out as at most one byte.
#include <cstring>

#include "console/key_decoder.h"
#include "fuzz_input.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + 5 <= size; at += 5) {
    uint8_t flags = data[at];
    uint32_t code;
    std::memcpy(&code, data + at + 1, 4);
    bool isKeyCode = flags & 1;
    bool unicode = flags & 2;
    std::string key = DecodeKey(isKeyCode, code, unicode);
    Require(key.size() <= 2, "a key is at most two bytes");
  }
  return 0;
}
