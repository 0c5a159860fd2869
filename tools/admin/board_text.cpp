/*
 * Turns stored CP437 text into UTF-8 for the terminal, pads it into columns, and takes typed UTF-8
 * back to CP437 only when the round trip returns the same text.
 */
#include "admin/board_text.h"

#include <algorithm>

#include "admin/admin_error.h"
#include "text/utf8_text.h"

namespace admin {

namespace {

constexpr std::string_view kCodeLetters = "1234567UPATDSBLupatdsbl";

}  // namespace

std::string Shown(std::string_view cp437) {
  std::string plain;
  for (size_t i = 0; i < cp437.size(); ++i) {
    if (cp437[i] == '|' && i + 1 < cp437.size() &&
        kCodeLetters.find(cp437[i + 1]) != std::string_view::npos) {
      // The code letter goes with its bar, so "|4Bob" shows as "Bob"; a bar before anything else,
      // or at the end, stays.
      ++i;
      continue;
    }
    plain += cp437[i];
  }
  return tolvan::Cp437AsUtf8(plain);
}

std::string Column(const std::string& utf8, size_t width) {
  size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted.
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
  return characters >= width ? utf8 + " " : utf8 + std::string(width - characters, ' ');
}

std::string Typed(const std::string& utf8, const std::string& what) {
  const std::string cp437 = tolvan::Utf8ToCp437(utf8);
  // The decoder stands '?' in for a character it cannot show and drops broken bytes.
  if (std::count(cp437.begin(), cp437.end(), '?') != std::count(utf8.begin(), utf8.end(), '?') ||
      tolvan::Cp437AsUtf8(cp437) != utf8)
    Fail(what + " holds a character the board's CP437 text cannot hold");
  for (char c : cp437)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      Fail(what + " holds a control character");
  return cp437;
}

}  // namespace admin
