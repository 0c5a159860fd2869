/*
 * Each function changes a copy of its input in place, so the length and the bytes that are not
 * letters stay as they were.
 */
#include "text/letter_case.h"

#include <cctype>

namespace tolvan {

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string ProperCase(std::string_view text) {
  std::string out(text);
  bool wordStart = true;
  for (char& c : out) {
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!wordStart && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only a blank starts a word, so "mary-ann o'neil" becomes "Mary-ann O'neil".
    wordStart = c == ' ';
  }
  return out;
}

}  // namespace tolvan
