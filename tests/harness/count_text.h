#pragma once
// How often a piece of text stands in what a test collected (overlapping places count).
#include <string>

namespace tolvan::test {

inline int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace tolvan::test
