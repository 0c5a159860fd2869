#pragma once
// The screen text of the output benchmarks: 78-column lines of every printable CP437 byte
// (letters, digits, punctuation, box drawing, blocks, symbols) with CR LF ends; no control
// bytes and no 0xFF. The same seed gives the same text.
#include <cstddef>
#include <random>
#include <string>

namespace tolvan::bench {

inline std::string Cp437Lines(size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0x20, 0xFE);
  std::string text;
  text.reserve(bytes + 80);
  while (text.size() < bytes) {
    for (int column = 0; column < 78; ++column) {
      int c = pick(random);
      text += static_cast<char>(c == 0x7F ? ' ' : c);
    }
    text += "\r\n";
  }
  text.resize(bytes);
  return text;
}

}  // namespace tolvan::bench
