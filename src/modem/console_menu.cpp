/*
 * Ties menu rows and typed keys to console commands. One table holds text and command together in
 * screen order, so the text drawn on a row and the command run for it cannot drift apart. Direct
 * keys go through a separate switch, so changing an item's letter means changing both. No state is
 * kept here; the highlight row is passed in and handed back.
 */
#include "modem/console_menu.h"

#include <array>

#include "console/console.h"

namespace tolvan {

namespace {

struct MenuItem {
  std::string_view text;
  ConsoleCommand command;
};

// Entry 0 is row 7 and entry 9 is row 16. The size comes from the row constants, so an added item
// needs kLastItemRow moved as well.
constexpr std::array<MenuItem, kLastItemRow - kFirstItemRow + 1> kItems = {{
    {" A)nswer Phone  ", ConsoleCommand::Answer},
    {" C)hat Toggle   ", ConsoleCommand::ChatToggle},
    {" I)nit Modem    ", ConsoleCommand::InitModem},
    {" L)ocal Logon   ", ConsoleCommand::LocalLogon},
    {" S)ystem Log    ", ConsoleCommand::SystemLog},
    {" 1) 300 Baud    ", ConsoleCommand::Baud300},
    {" 2) 1200 Baud   ", ConsoleCommand::Baud1200},
    {" 3) 2400 Baud   ", ConsoleCommand::Baud2400},
    {" 4) 9600 Baud   ", ConsoleCommand::Baud9600},
    {" ESC) Quit BBS  ", ConsoleCommand::Quit},
}};

const MenuItem& ItemAt(int row) {
  // Row 6 gives -1, which becomes a huge size_t, so at() throws for rows on either side of the
  // menu.
  return kItems.at(static_cast<size_t>(row - kFirstItemRow));
}

}  // namespace

std::string_view MenuItemText(int row) {
  return ItemAt(row).text;
}

ConsoleCommand CommandForRow(int row) {
  return ItemAt(row).command;
}

ConsoleCommand CommandForKey(const std::string& key) {
  if (key.size() != 1) return ConsoleCommand::None;
  switch (key[0]) {
    case 'A':
    case 'a':
      return ConsoleCommand::Answer;
    case 'C':
    case 'c':
      return ConsoleCommand::ChatToggle;
    case 'I':
    case 'i':
      return ConsoleCommand::InitModem;
    case 'L':
    case 'l':
      return ConsoleCommand::LocalLogon;
    case 'S':
    case 's':
      return ConsoleCommand::SystemLog;
    case '2':
      return ConsoleCommand::Baud1200;
    case '3':
      return ConsoleCommand::Baud2400;
    case '4':
      return ConsoleCommand::Baud9600;
    case keys::kEscape:
      return ConsoleCommand::Quit;
    default:
      return ConsoleCommand::None;
  }
}

int MoveHighlight(int row, int step) {
  constexpr int kCount = kLastItemRow - kFirstItemRow + 1;
  // The remainder keeps its sign: row 7 with step -1 gives -1, then 9, which is row 16.
  int index = (row - kFirstItemRow + step) % kCount;
  if (index < 0) index += kCount;
  return kFirstItemRow + index;
}

std::string SpeedOf(ConsoleCommand command) {
  switch (command) {
    case ConsoleCommand::Baud300:
      return "300";
    case ConsoleCommand::Baud1200:
      return "1200";
    case ConsoleCommand::Baud2400:
      return "2400";
    case ConsoleCommand::Baud9600:
      return "9600";
    default:
      return "";
  }
}

}  // namespace tolvan
