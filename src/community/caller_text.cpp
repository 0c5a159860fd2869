#include "community/caller_text.h"

namespace tolvan {

std::string CleanCallerText(std::string_view text) {
  std::string printable;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) printable += c;
  }
  // The output engine takes the character after '|' as a code whatever it is, so a '|' goes
  // together with its code letter unless that is a colour.
  std::string clean;
  for (size_t i = 0; i < printable.size(); ++i) {
    if (printable[i] != '|') {
      clean += printable[i];
      continue;
    }
    if (i + 1 < printable.size() && printable[i + 1] >= '1' && printable[i + 1] <= '7')
      clean += printable.substr(i, 2);
    ++i;
  }
  return clean;
}

}  // namespace tolvan
