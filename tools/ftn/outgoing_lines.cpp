#include "ftn/outgoing_lines.h"

namespace ftn {

namespace {

// What tossers recognise at the start of a line ("---" alone is a tear line too).
constexpr std::string_view kControlStarts[] = {
    "---", " * Origin:", "SEEN-BY:", "PATH:", "AREA:", "\x01"};

bool LooksLikeControlLine(std::string_view line) {
  for (std::string_view start : kControlStarts)
    if (line.starts_with(start)) return true;
  return false;
}

}  // namespace

std::string NeutraliseControlLines(std::string_view plain) {
  std::string out;
  out.reserve(plain.size() + 16);
  while (!plain.empty()) {
    size_t end = plain.find('\r');
    size_t take = end == std::string_view::npos ? plain.size() : end + 1;
    std::string_view line = plain.substr(0, take);
    if (LooksLikeControlLine(line)) out += ' ';
    out.append(line);
    plain.remove_prefix(take);
  }
  return out;
}

}  // namespace ftn
