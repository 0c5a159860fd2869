/*
 * Draws the wait-for-call console into the node's ScreenModel and has the console refresh from it.
 * The boxes are fixed rectangles, and text inside them is cut before the right border so the
 * frames stay whole. DrawConsoleFrame clears the screen and draws the fixed parts, so it comes
 * first; the other console functions then redraw single boxes or values on top. The closing banner
 * replaces the whole screen and can afterwards be read back as text.
 */
#include "modem/console_screen.h"

#include <algorithm>
#include <string>

#include "modem/console_menu.h"

namespace tolvan {

namespace {

constexpr int kWhite = 7;
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kCyan = 3;
constexpr int kValueColour = 11;
constexpr int kToggleColour = 12;
constexpr int kReplyColour = 13;

struct Frame {
  char topLeft, top, topRight, side, bottomLeft, bottomRight;
};
constexpr Frame kSingle{'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};
constexpr Frame kDouble{'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};

// Rows and columns count from 1, and all four edges belong to the frame itself.
struct Box {
  int top, left, bottom, right;
};
constexpr Box kBannerBox{1, 3, 3, 44};
constexpr Box kSystemBox{6, 7, 13, 58};
constexpr Box kTogglesBox{16, 2, 23, 27};
// The inside has to match the menu: rows 7 to 16 are kFirstItemRow to kLastItemRow, and columns 61
// to 76 hold the 16 characters of an item.
constexpr Box kCommandsBox{6, 60, 17, 77};
constexpr Box kActiveNodeBox{2, 50, 4, 73};
constexpr Box kStatusBox{20, 50, 22, 73};
constexpr Box kModemBox{22, 29, 24, 49};
constexpr Box kClosingBox{9, 20, 14, 61};

constexpr int kReplyRow = 23;
constexpr int kReplyColumn = 31;
constexpr int kValueRow = 9;
// The counter labels start at column 9 and are 21 characters long, so they end at column 29, just
// before the values.
constexpr int kValueColumn = 30;
constexpr int kToggleRow = 17;
constexpr int kToggleColumn = 22;
constexpr int kItemColumn = 61;

void Colours(ScreenModel& screen, int fg, int bg) {
  screen.SetForeground(fg);
  screen.SetBackground(bg);
}

// Writes text at a position, cut off at column `lastColumn`.
void WriteAt(ScreenModel& screen, int row, int col, std::string_view text, int lastColumn) {
  // Past the last column the count below could go negative, and as a size_t it would let the whole
  // text through.
  if (col > lastColumn) return;
  screen.MoveTo(row, col);
  // A toggle value starting at column 22 with last column 26 keeps at most 5 characters.
  screen.Write(text.substr(0, static_cast<size_t>(lastColumn - col + 1)));
}

std::string Centred(std::string_view text, int width) {
  // Text wider than the field gets no left padding and is cut by the resize. The 38-character
  // version line in the banner's 40 columns gets one space on each side.
  std::string out(static_cast<size_t>(std::max(0, (width - static_cast<int>(text.size())) / 2)),
                  ' ');
  out += text;
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// A frame with blanked inside and an optional title centred in the top border.
void DrawBox(ScreenModel& screen, const Box& box, std::string_view title, const Frame& f) {
  const int inner = box.right - box.left - 1;
  std::string top(1, f.topLeft);
  top += std::string(static_cast<size_t>(inner), f.top);
  top += f.topRight;
  // The title replaces border characters one for one, so the row keeps its width; it must fit
  // between the corners. "[ Status ]" in the 22 inner columns of the status box starts at index 1
  // + (22 - 10) / 2 = 7, which is column 57.
  if (!title.empty())
    top.replace(static_cast<size_t>(1 + (inner - static_cast<int>(title.size())) / 2), title.size(),
                title);
  WriteAt(screen, box.top, box.left, top, box.right);
  std::string middle =
      std::string(1, f.side) + std::string(static_cast<size_t>(inner), ' ') + f.side;
  // Blanking the inside is what lets callers change a box's text by simply drawing the box again.
  for (int row = box.top + 1; row < box.bottom; ++row)
    WriteAt(screen, row, box.left, middle, box.right);
  std::string bottom =
      std::string(1, f.bottomLeft) + std::string(static_cast<size_t>(inner), f.top) + f.bottomRight;
  WriteAt(screen, box.bottom, box.left, bottom, box.right);
}

void DrawLabels(ScreenModel& screen) {
  Colours(screen, kWhite, kBlue);
  DrawBox(screen, kBannerBox, "", kSingle);
  WriteAt(screen, kBannerBox.top + 1, kBannerBox.left + 1,
          Centred("Tolvan! BBS System - Version 1.3 Alpha", kBannerBox.right - kBannerBox.left - 1),
          kBannerBox.right - 1);

  DrawBox(screen, kSystemBox, "[ System Status ]", kSingle);
  WriteAt(screen, kSystemBox.top + 1, kSystemBox.left + 1,
          Centred("Tolvan Version 1.3 Alpha Test", kSystemBox.right - kSystemBox.left - 1),
          kSystemBox.right - 1);
  const char* counters[] = {"The Last Caller Was :", "Total # Of Callers  :",
                            "Total # Of Users    :", "Total # Of Messages :"};
  for (int i = 0; i < 4; ++i)
    WriteAt(screen, kValueRow + i, kSystemBox.left + 2, counters[i], kSystemBox.right - 1);

  DrawBox(screen, kTogglesBox, "[ Toggles ]", kSingle);
  const char* toggles[] = {"SysOp Available :", "Answering Sound :", "Connect Sound   :",
                           "Check Free Space:", "LogOff Event    :", "Com Port Locked :"};
  for (int i = 0; i < 6; ++i)
    WriteAt(screen, kToggleRow + i, kTogglesBox.left + 2, toggles[i], kTogglesBox.right - 1);
}

}  // namespace

void DrawConsoleFrame(Node& node) {
  ScreenModel& screen = node.screen();
  // ConnectionBanner leaves the scroll area ending at row 24, so the console takes the full screen
  // back before drawing.
  screen.SetScrollBottom(ScreenModel::kRows);
  Colours(screen, kWhite, kBlue);
  screen.Clear();
  DrawLabels(screen);
  // The highlight starts on the first item, so whoever tracks the current row has to start there
  // too.
  DrawCommandsBox(node, kFirstItemRow);
  DrawStatusBox(node, kStatusLoading);
  screen.SetCursorVisible(true);
  node.console.Refresh();
}

// Draws the whole box each time, so a shorter text leaves nothing of the last one. Up to 21
// characters fit, in columns 52 to 72.
void DrawStatusBox(Node& node, std::string_view text) {
  ScreenModel& screen = node.screen();
  Colours(screen, kWhite, kBlue);
  DrawBox(screen, kStatusBox, "[ Status ]", kSingle);
  WriteAt(screen, kStatusBox.top + 1, kStatusBox.left + 2, text, kStatusBox.right - 1);
  node.console.Refresh();
}

// Does not refresh the console; that is left to a later drawing call, as it is in
// DrawModemStatusBox.
void DrawActiveNodeBox(Node& node) {
  ScreenModel& screen = node.screen();
  Colours(screen, kWhite, kBlue);
  DrawBox(screen, kActiveNodeBox, "[ Status ]", kSingle);
  WriteAt(screen, kActiveNodeBox.top + 1, kActiveNodeBox.left + 2,
          "Active Node Is #" + node.NodeId(), kActiveNodeBox.right - 1);
}

// Writes values only. The labels beside them come from DrawLabels, so the frame must already be on
// the screen.
void DrawConsoleValues(Node& node) {
  ScreenModel& screen = node.screen();
  const int last = kSystemBox.right - 1;
  Colours(screen, kValueColour, kBlue);
  WriteAt(screen, kValueRow, kValueColumn + 1, node.stats.lastCaller, last);
  WriteAt(screen, kValueRow + 1, kValueColumn, node.stats.totalCallers, last);
  WriteAt(screen, kValueRow + 2, kValueColumn, node.stats.totalUsers, last);
  WriteAt(screen, kValueRow + 3, kValueColumn, node.stats.totalMessages, last);

  const Config& c = node.config;
  // The order must follow the toggle labels in DrawLabels, since the two lists are matched by row
  // alone. The second entry, the answering sound, is a constant.
  const std::string toggles[] = {node.call.sysopAvailable ? "Yes" : "No",
                                 "No",
                                 c.connectSound,
                                 c.checkFreeSpace,
                                 c.logoffEvent,
                                 c.portLocked};
  Colours(screen, kToggleColour, kBlue);
  for (int i = 0; i < 6; ++i)
    WriteAt(screen, kToggleRow + i, kToggleColumn, toggles[i], kTogglesBox.right - 1);
  node.console.Refresh();
}

void DrawModemStatusBox(Node& node) {
  ScreenModel& screen = node.screen();
  Colours(screen, kWhite, kBlue);
  DrawBox(screen, kModemBox, "[ Modem Status ]", kSingle);
}

void ShowModemReply(Node& node, std::string_view text) {
  ScreenModel& screen = node.screen();
  const int last = kModemBox.right - 1;
  Colours(screen, kReplyColour, kBlue);
  // Blanks columns 31 to 48 first, so a short reply such as "[5]" does not leave the end of a
  // longer one. The box itself comes from DrawModemStatusBox.
  WriteAt(screen, kReplyRow, kReplyColumn,
          std::string(static_cast<size_t>(last - kReplyColumn + 1), ' '), last);
  WriteAt(screen, kReplyRow, kReplyColumn, text, last);
  node.console.Refresh();
}

// Repaints every item, so moving the highlight takes one call with the new row and the old row
// needs no separate reset. A row outside the menu highlights nothing.
void DrawCommandsBox(Node& node, int highlightRow) {
  ScreenModel& screen = node.screen();
  Colours(screen, kWhite, kBlue);
  DrawBox(screen, kCommandsBox, "[ Commands ]", kSingle);
  for (int row = kFirstItemRow; row <= kLastItemRow; ++row) {
    std::string item(MenuItemText(row));
    if (row == highlightRow) {
      // Works on a copy of the table's text: the spaces become line characters, which marks the
      // chosen row by shape as well as by colour.
      std::replace(item.begin(), item.end(), ' ', '\xC4');
      Colours(screen, kWhite, kCyan);
    } else {
      Colours(screen, kWhite, kBlue);
    }
    WriteAt(screen, row, kItemColumn, item, kCommandsBox.right - 1);
  }
  Colours(screen, kWhite, kBlue);
  node.console.Refresh();
}

void DrawClosingBanner(Node& node) {
  ScreenModel& screen = node.screen();
  // The banner can follow a call as well as the console, so the scroll area is reset here too.
  screen.SetScrollBottom(ScreenModel::kRows);
  Colours(screen, kWhite, kBlack);
  screen.Clear();
  Colours(screen, kWhite, kBlue);
  DrawBox(screen, kClosingBox, "", kDouble);
  const int width = kClosingBox.right - kClosingBox.left - 1;
  const std::string lines[] = {"Tolvan! BBS System - Version 1.3 Alpha", "",
                               node.identity().bbsName,
                               "Node #" + node.NodeId() + " Is Now Off-Line"};
  for (int i = 0; i < 4; ++i)
    WriteAt(screen, kClosingBox.top + 1 + i, kClosingBox.left + 1, Centred(lines[i], width),
            kClosingBox.right - 1);
  Colours(screen, kWhite, kBlack);
  // Leaves the cursor below the box, which ends at row 14, so later output does not overwrite it.
  screen.MoveTo(20, 1);
  node.console.Refresh();
}

// Reads rows 9 to 14 back from the screen, so DrawClosingBanner must have run and nothing may have
// been drawn over it since.
std::string ClosingBannerText(Node& node) {
  std::string text;
  for (int row = kClosingBox.top; row <= kClosingBox.bottom; ++row)
    text += node.screen().RowText(row) + "\n";
  return text;
}

}  // namespace tolvan
