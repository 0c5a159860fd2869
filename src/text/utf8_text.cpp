#include "text/utf8_text.h"

#include <array>
#include <cstring>

#include "text/cp437.h"

namespace tolvan {

namespace {

constexpr char kUnmappable = '?';

struct Encoded {
  char bytes[4];
  uint8_t size;
};

void Encode(char32_t u, Encoded& e) {
  std::string bytes;
  AppendUtf8(bytes, u);
  e = {};
  bytes.copy(e.bytes, sizeof e.bytes);
  e.size = static_cast<uint8_t>(bytes.size());
}

// One table built once: the output side runs for every byte the caller is sent.
const std::array<Encoded, 256>& Table() {
  static const std::array<Encoded, 256> table = [] {
    std::array<Encoded, 256> t{};
    for (int ch = 0; ch < 256; ++ch) {
      bool control = ch < 0x20 || ch == 0x7F;
      Encode(control ? static_cast<char32_t>(ch) : Cp437ToUnicode(static_cast<uint8_t>(ch)), t[ch]);
    }
    return t;
  }();
  return table;
}

int ToCp437(char32_t u) {
  if (u < 0x20 || u == 0x7F) return static_cast<int>(u);
  int ch = UnicodeToCp437(u);
  return ch < 0 ? kUnmappable : ch;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Room for the longest form of every character, filled four bytes at a time and cut to what
// was written: a byte costs one table look and one copy.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437) {
  const auto& table = Table();
  const size_t start = out.size();
  out.resize(start + cp437.size() * 3 + 1);
  char* at = out.data() + start;
  for (char c : cp437) {
    const Encoded& e = table[static_cast<uint8_t>(c)];
    std::memcpy(at, e.bytes, sizeof e.bytes);
    at += e.size;
  }
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string Cp437AsUtf8(std::string_view cp437) {
  std::string out;
  AppendCp437AsUtf8(out, cp437);
  return out;
}

int Utf8Decoder::Feed(uint8_t byte) {
  if (need_ > 0 && (byte & 0xC0) == 0x80) {
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--need_ > 0) return -1;
    bool valid = code_ >= min_ && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
    return valid ? ToCp437(code_) : -1;
  }
  // Anything but a continuation ends a sequence cut short; that sequence is dropped.
  need_ = 0;
  if (byte < 0x80) return byte;
  if ((byte & 0xE0) == 0xC0) {
    code_ = byte & 0x1F;
    need_ = 1;
    min_ = 0x80;
  } else if ((byte & 0xF0) == 0xE0) {
    code_ = byte & 0x0F;
    need_ = 2;
    min_ = 0x800;
  } else if ((byte & 0xF8) == 0xF0) {
    code_ = byte & 0x07;
    need_ = 3;
    min_ = 0x10000;
  }
  return -1;
}

std::string Utf8ToCp437(std::string_view utf8) {
  Utf8Decoder decoder;
  std::string out;
  for (char c : utf8) {
    int ch = decoder.Feed(static_cast<uint8_t>(c));
    if (ch >= 0) out += static_cast<char>(ch);
  }
  return out;
}

}  // namespace tolvan
