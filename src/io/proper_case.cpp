/*
 * Capitalises the first letter after each space and lowers the others, ASCII only: "mary-ANN
 * o'NEIL" becomes "Mary-ann O'neil".
 */
#include "io/output.h"

namespace tolvan {

std::string ProperCase(std::string_view text) {
  std::string out(text);
  bool wordStart = true;
  for (char& c : out) {
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!wordStart && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    wordStart = c == ' ';
  }
  return out;
}

}  // namespace tolvan
