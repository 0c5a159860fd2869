#include <algorithm>

#include "io/local_screen.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr char kTvxPosition = 2;  // Ctrl-B, then row and column as two digits each

// Values are often made from number texts, which carry a leading blank.
std::string_view DropSignBlank(std::string_view value) {
  if ((value.size() == 2 || value.size() == 3) && value[0] == ' ') value.remove_prefix(1);
  return value;
}

std::string TwoDigits(std::string_view value) {
  return value.size() == 1 ? "0" + std::string(value) : std::string(value);
}

int ScreenIndex(std::string_view value) {
  return static_cast<int>(std::clamp(ParseNumber(value), 0.0, 1000.0));
}

}  // namespace

void MoveCursor(Node& node, std::string_view row, std::string_view column) {
  if (!node.call.ansi) return;
  row = DropSignBlank(row);
  column = DropSignBlank(column);
  if (node.call.tvx) {
    SendToCaller(node, std::string(1, kTvxPosition) + TwoDigits(row) + TwoDigits(column));
  } else {
    SendToCaller(node, "\x1b[" + std::string(row) + ";" + std::string(column) + "H");
  }
  LocalScreen(node).MoveTo(ScreenIndex(row), ScreenIndex(column));
}

void MoveCursor(Node& node, int row, int column) {
  MoveCursor(node, std::to_string(row), std::to_string(column));
}

}  // namespace tolvan
