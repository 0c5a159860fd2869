#include "text/caller_text.h"

#include <vector>

namespace tolvan {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

bool IsColourCode(std::string_view text, size_t bar) {
  return bar + 1 < text.size() && text[bar + 1] >= '1' && text[bar + 1] <= '7';
}

// The screen columns a cleaned line takes: a colour code takes none.
size_t Columns(std::string_view line) {
  size_t columns = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|')
      ++i;  // only colour codes are left with a '|'
    else
      ++columns;
  }
  return columns;
}

// Where a line wider than the screen is broken: after the last blank that still fits, or at
// the edge. Never inside a colour code.
size_t BreakAt(std::string_view line) {
  size_t columns = 0, lastBlank = 0, edge = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|') {
      ++i;
      continue;
    }
    if (columns == kCallerLineWidth) {
      edge = i;
      break;
    }
    if (line[i] == ' ') lastBlank = i + 1;
    ++columns;
  }
  return lastBlank > 0 ? lastBlank : edge;
}

void AppendWrapped(std::string& out, std::string_view line) {
  while (Columns(line) > kCallerLineWidth) {
    size_t cut = BreakAt(line);
    out.append(line.substr(0, cut));
    out += "\r\n";
    line.remove_prefix(cut);
  }
  out.append(line);
}

}  // namespace

std::string CleanCallerText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (char c : text)
    if (!IsControl(static_cast<unsigned char>(c))) printable += c;
  // The output engine takes the character after any '|' as a code, so only a colour keeps
  // its '|'.
  std::string clean;
  clean.reserve(printable.size());
  for (size_t i = 0; i < printable.size(); ++i) {
    if (printable[i] != '|') {
      clean += printable[i];
    } else if (IsColourCode(printable, i)) {
      clean += printable.substr(i++, 2);
    } else {
      clean += kCodeBarStandIn;
    }
  }
  return clean;
}

std::string CutCleanText(std::string_view clean, size_t max) {
  std::string cut(clean.substr(0, max));
  if (!cut.empty() && cut.back() == '|') cut.pop_back();
  return cut;
}

namespace {

std::string CleanLines(std::string_view text, bool wrap) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string line(lines[n]);
    for (char& c : line)
      if (c == '\0') c = ' ';
    if (wrap)
      AppendWrapped(out, CleanCallerText(line));
    else
      out += CleanCallerText(line);
    if (n + 1 < lines.size()) out += "\r\n";
  }
  return out;
}

}  // namespace

std::string CleanCallerLines(std::string_view text) {
  return CleanLines(text, false);
}

std::string CleanForeignLines(std::string_view text) {
  return CleanLines(text, true);
}

}  // namespace tolvan
