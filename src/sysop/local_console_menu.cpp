#include "sysop/local_console_menu.h"

#include <array>

#include "console/console.h"
#include "io/input.h"
#include "io/output.h"
#include "lines/programs.h"
#include "sysop/chat.h"
#include "sysop/local_draw.h"
#include "sysop/local_input.h"
#include "sysop/shell.h"
#include "sysop/user_editor.h"

namespace tolvan {

namespace {

constexpr int kWhite = 15, kBlue = 1, kBrightRed = 12;
// In item order, each exactly 17 characters wide, so that the blue label fills the space between
// the borders DrawCell puts at col and col + 18.
constexpr std::array<const char*, 9> kLabels = {
    "  Return To BBS  ", "   User Editor   ", "  Shell To DOS   ",
    "  Kick User Off  ", "    Enter Chat   ", "   Toggle Chat   ",
    "  Hangup On User ", " Drop BBS To DOS ", "Run Configuration"};
constexpr std::array<int, 3> kColumns = {5, 27, 49};

// Cells are three rows high and touch: item 5 gives 1 + 3 * (4 / 3) = 4, so the grid's rows start
// at 1, 4 and 7.
int TopRow(int item) {
  return 1 + 3 * ((item - 1) / 3);
}

int LeftColumn(int item) {
  return kColumns[(item - 1) % 3];
}

void DrawCell(ScreenModel& screen, int item) {
  const int row = TopRow(item), col = LeftColumn(item);
  const std::string line(17, '\xc4');
  DrawAt(screen, row, col, "\xda" + line + "\xbf", kWhite);
  DrawAt(screen, row + 1, col, "\xb3", kWhite);
  DrawAt(screen, row + 1, col + 1, kLabels[item - 1], kWhite, kBlue);
  DrawAt(screen, row + 1, col + 18, "\xb3", kWhite);
  DrawAt(screen, row + 2, col, "\xc0" + line + "\xd9", kWhite);
}

// Redraws just the border with double lines over a cell already drawn, so the label stays; it must
// come after DrawCell.
void DrawHighlight(ScreenModel& screen, int item) {
  const int row = TopRow(item), col = LeftColumn(item);
  const std::string line(17, '\xcd');
  DrawAt(screen, row, col, "\xc9" + line + "\xbb", kBrightRed);
  DrawAt(screen, row + 1, col, "\xba", kBrightRed);
  DrawAt(screen, row + 1, col + 18, "\xba", kBrightRed);
  DrawAt(screen, row + 2, col, "\xc8" + line + "\xbc", kBrightRed);
}

void DrawGrid(Node& node, int selected) {
  ScreenModel& screen = node.screen();
  // All nine cells are redrawn, which also turns the previously selected border back into a plain
  // one.
  for (int item = 1; item <= 9; ++item) DrawCell(screen, item);
  DrawHighlight(screen, selected);
  screen.SetForeground(7);
  screen.SetBackground(0);
  node.console.Refresh();
}

// Restores the earlier value rather than false, so nested use works, and does so even when an
// exception leaves the scope.
class LocalKeysOnly {
 public:
  explicit LocalKeysOnly(CallState& call) : call_(call), was_(call.localKeysOnly) {
    call_.localKeysOnly = true;
  }
  ~LocalKeysOnly() { call_.localKeysOnly = was_; }
  LocalKeysOnly(const LocalKeysOnly&) = delete;
  LocalKeysOnly& operator=(const LocalKeysOnly&) = delete;

 private:
  CallState& call_;
  bool was_;
};

void ClearLocal(Node& node) {
  node.screen().SetForeground(7);
  node.screen().SetBackground(0);
  node.screen().Clear();
}

void RunProgramAtConsole(Node& node, const std::string& name) {
  ProgramContext context = MakeProgramContext(node);
  context.takesTerminal = true;
  RunCommandFile(context, name);
}

// Carries out an item; false for "Return To BBS".
bool RunItem(Node& node, int item) {
  switch (item) {
    case 1:
      ClearLocal(node);
      PrintCoded(node, "|2[|1SysOp Is Done, Thank You!|2]");
      LineEnd(node);
      return false;
    case 2: {
      // Only the sysop types here, although the caller sees the editor.
      LocalKeysOnly local(node.call);
      UserEditor(node);
      break;
    }
    case 3:
      ShellToDos(node);
      break;
    case 4:
      node.call.kicked = true;
      TerminateCall(node);
    case 5:
      ChatMode(node);
      break;
    case 6:
      node.Run(node.hooks.toggleChat);
      break;
    case 7:
      HangUp(node);
    case 8:
      ClearLocal(node);
      PrintCoded(node, "|6[|4BBS Has Been Exited To DOS!|6]");
      // Leaves the menu by exception, so nothing after the switch runs; the caller's message has
      // to be printed before it.
      throw QuitProgram{0, "", "[BBS Has Been Exited To DOS!]\n"};
    case 9:
      RunProgramAtConsole(node, "CONFIG");
      break;
  }
  // The grid covers rows 1 to 9 only, so whatever an action left elsewhere on the screen is wiped
  // before the next drawing.
  ClearLocal(node);
  return true;
}

}  // namespace

int MoveGridSelection(int item, const std::string& arrow) {
  const int row = (item - 1) / 3, col = (item - 1) % 3;
  int newRow = row, newCol = col;
  // Adding 2 modulo 3 steps back without going negative: left from item 1 gives column 2, item 3;
  // up from item 1 gives row 2, item 7. Other keys leave the item as it was.
  if (arrow == keys::kLeft) newCol = (col + 2) % 3;
  if (arrow == keys::kRight) newCol = (col + 1) % 3;
  if (arrow == keys::kUp) newRow = (row + 2) % 3;
  if (arrow == keys::kDown) newRow = (row + 1) % 3;
  return newRow * 3 + newCol + 1;
}

void LocalConsoleMenu(Node& node) {
  // Must be taken before noLineEnd is changed below, or the changed value would be the one put
  // back on leaving.
  SavedInput input(node);
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  PrintCoded(node, "|2[|1SysOp Is Working, Wait...|2]");
  ClearLocal(node);
  int selected = 1;
  for (;;) {
    DrawGrid(node, selected);
    const std::string key = WaitLocalKey(node);
    // Escape does not leave the menu; it selects item 1, and Enter there returns to the board.
    if (key == std::string(1, keys::kEscape)) {
      selected = 1;
    } else if (key == std::string(1, keys::kEnter)) {
      if (!RunItem(node, selected)) return;
    } else {
      selected = MoveGridSelection(selected, key);
    }
  }
}

}  // namespace tolvan
