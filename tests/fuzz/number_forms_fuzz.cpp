// Number forms: reading any text gives a number, and every whole number written in the
// data-file and display forms reads back as itself.
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "fuzz_input.h"
#include "os/files.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = AsText(data, size);
  // Numbers beyond the single-precision or 16-bit range are the Overflow failure the error
  // trap reports; anything else must read.
  try {
    (void)RoundTo16(ParseNumber(text));
  } catch (const std::overflow_error&) {
  }
  try {
    (void)ParseWholeNumber(text);
  } catch (const std::overflow_error&) {
  }

  if (size >= 8) {
    int64_t value;
    std::memcpy(&value, data, 8);
    value %= 1000000000000LL;
    Require(ParseNumber(NumberField(value)) == static_cast<double>(value),
            "number field reads back");
    Require(ParseNumber(NumberText(value)) == static_cast<double>(value), "number text reads back");
    std::string field = NumberField(value);
    Require(field.back() == ' ', "number field ends in a blank");
    double single = static_cast<double>(value % 100000000);
    double back = ParseNumber(SingleField(single));
    Require(std::fabs(back - single) <= std::fabs(single) * 1e-6 + 0.5, "single form reads back");
  }
  return 0;
}
