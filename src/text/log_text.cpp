/*
 * Expands each control byte to two characters in a single pass.
 */
#include "text/log_text.h"

namespace tolvan {

std::string VisibleControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      // Adding 64 turns 13 into 77, 'M'; 127 would give 191, hence its own case.
      out += byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tolvan
