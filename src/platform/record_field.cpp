/*
 * Swaps bytes one for one, so the text keeps its length.
 */
#include "platform/record_field.h"

namespace tolvan {

std::string RecordField(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
    if (c == '\xA7') c = '\xF8';
  }
  return out;
}

}  // namespace tolvan
