#include "ftn/outgoing_lines.h"

namespace ftn {

namespace {

// What tossers recognise at the start of a line ("---" alone is a tear line too).
constexpr std::string_view kControlStarts[] = {
    "---", " * Origin:", "SEEN-BY:", "PATH:", "AREA:", "\x01"};

// Whether a line starting with `c` can be one of them: most lines are let through on their
// first byte.
constexpr bool CanStartControl(char c) {
  for (std::string_view start : kControlStarts)
    if (start.front() == c) return true;
  return false;
}

bool LooksLikeControlLine(std::string_view line) {
  if (line.empty() || !CanStartControl(line.front())) return false;
  for (std::string_view start : kControlStarts)
    if (line.starts_with(start)) return true;
  return false;
}

}  // namespace

void NeutraliseControlLine(std::string& text, size_t line) {
  if (LooksLikeControlLine(std::string_view(text).substr(line))) text.insert(line, 1, ' ');
}

}  // namespace ftn
