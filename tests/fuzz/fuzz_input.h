#pragma once
// Helpers the fuzz targets share: the input as text, split into pieces, and an abort that
// says which property failed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits at the first `marker` byte: what comes before and what comes after.
inline std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char marker) {
  size_t at = text.find(marker);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

[[noreturn]] inline void Fail(const char* property) {
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

inline void Require(bool holds, const char* property) {
  if (!holds) Fail(property);
}

}  // namespace tolvan::fuzz

#include <stdlib.h>

#include <fstream>

namespace tolvan::fuzz {

// One scratch directory for the whole fuzzing run; targets rewrite their files in it.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/tolvan-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) Fail("scratch directory");
    return std::string(made);
  }();
  return dir;
}

inline std::string WriteScratch(const std::string& relative, std::string_view bytes) {
  std::string path = ScratchDir() + "/" + relative;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace tolvan::fuzz
