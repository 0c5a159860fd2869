/*
 * Translates between the text of HTTP requests and plain strings. DecodeForm cuts a form body or
 * query at the & signs and then at the first = of each pair, and decodes name and value only after
 * that, so an escaped & or = stays part of its text. CookieValue cuts at semicolons and trims
 * spaces, but decodes no escapes. EncodeQueryValue goes the other way, byte by byte.
 */
#include "webadmin/form_fields.h"

#include <cctype>

namespace webadmin {

namespace {

// Gives -1 for anything that is no hex digit, which Decoded uses to tell a broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For %21 this is 2 * 16 + 1 = 33, an exclamation mark. The result is not scanned again, so
      // %2B gives a plus sign and not a space.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

FormFields DecodeForm(std::string_view encoded) {
  FormFields fields;
  while (!encoded.empty()) {
    const size_t amp = encoded.find('&');
    const std::string_view pair = encoded.substr(0, amp);
    encoded = amp == std::string_view::npos ? std::string_view() : encoded.substr(amp + 1);
    // Doubled or trailing & signs leave empty pairs, which make no field.
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    const std::string name = Decoded(pair.substr(0, eq));
    const std::string value =
        eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1));
    fields.emplace(name, value);
  }
  return fields;
}

std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t semi = header.find(';');
    const std::string_view pair = Trimmed(header.substr(0, semi));
    header = semi == std::string_view::npos ? std::string_view() : header.substr(semi + 1);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos && Trimmed(pair.substr(0, eq)) == name)
      return std::string(Trimmed(pair.substr(eq + 1)));
  }
  return "";
}

std::string EncodeQueryValue(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: isalnum is undefined for negative values, and the shift below needs
  // 0 to 15 as its index. Byte 0xE9 becomes %E9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace webadmin
