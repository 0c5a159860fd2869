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

void NeutraliseControlLines(std::string& text, size_t from) {
  for (size_t line = from; line < text.size();) {
    if (LooksLikeControlLine(std::string_view(text).substr(line))) text.insert(line, 1, ' ');
    const size_t end = text.find('\r', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
}

}  // namespace ftn
