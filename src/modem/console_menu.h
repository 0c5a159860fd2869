#pragma once
// The command menu of the wait-for-call console: its items, direct keys and the highlight.
#include <string>
#include <string_view>

namespace tolvan {

enum class ConsoleCommand {
  None,
  Answer,
  ChatToggle,
  InitModem,
  LocalLogon,
  SystemLog,
  Baud300,
  Baud1200,
  Baud2400,
  Baud9600,
  Quit,
};

inline constexpr int kFirstItemRow = 7;
inline constexpr int kLastItemRow = 16;

// The item drawn on a menu row (16 characters).
std::string_view MenuItemText(int row);
ConsoleCommand CommandForRow(int row);
// The command a direct key runs; None for any other key (the 300-baud item has none).
ConsoleCommand CommandForKey(const std::string& key);
// The highlight row after `step` rows up (-1) or down (+1), wrapping around.
int MoveHighlight(int row, int step);
// The connect speed of a forced-speed command; empty for the others.
std::string SpeedOf(ConsoleCommand command);

}  // namespace tolvan
