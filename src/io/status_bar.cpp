#include "io/status_bar.h"

#include <algorithm>

#include "text/screen_model.h"

namespace tolvan {

namespace {

constexpr int kRow = 25;
constexpr int kChatColumn = 74;
constexpr int kModes = 4;
constexpr int kForeground = 15;
constexpr int kBackground = 1;
constexpr const char* kKeyHelp =
    "[1]SysOp [2]+5 [3]-5 [4]Tggle [5]Kick [6]Chat On/Off [8]Edit [9]DOS [10]Chat";

std::string CallerText(const Node& node) {
  const UserRecord& user = node.user;
  std::string text = "[" + user.userName + "] ";
  // The real name appears only where it differs from the user name.
  if (user.realName != user.userName) text += "(" + user.realName + ") ";
  text += "[" + user.cityState + "] [" + node.call.connectSpeed + "] [" + user.securityLevel + "]";
  if (node.call.errorCorrected) text += " [MNP]";
  if (node.call.tvx) text += " [TVX]";
  return text;
}

std::string DetailsText(const Node& node) {
  const UserRecord& user = node.user;
  return "[" + user.userName + "] [" + user.birthDate + "] (U/L:" + node.ext.uploadFilesText +
         ") (D/L:" + node.ext.downloadFilesText + ") [" + user.userNote + "]";
}

std::string SystemText(const Node& node) {
  const SystemStats& stats = node.stats;
  return "[System] [Users:" + stats.totalUsers + " ] [Callers:" + stats.totalCallers +
         " ] [Msgs:" + stats.totalMessages + " ] [Tolvan " + node.identity().versionText + "]";
}

// Modes 1 to 3 have their own text and 0 falls to the default; a new mode needs a case here and a
// higher kModes.
std::string ModeText(const Node& node) {
  switch (node.call.statusBarMode) {
    case 1:
      return DetailsText(node);
    case 2:
      return kKeyHelp;
    case 3:
      return SystemText(node);
    default:
      return CallerText(node);
  }
}

// Writes on the bar's row only: control bytes from a record would move the cursor off it.
void WriteOnRow(ScreenModel& screen, int column, std::string_view text) {
  screen.MoveTo(kRow, column);
  // Text is cut at the row's end: from column 74 of 80 there is room for 80 - 74 + 1 = 7
  // characters, just enough for "[Chat!]".
  size_t room = static_cast<size_t>(ScreenModel::kCols - column + 1);
  for (char c : text.substr(0, std::min(room, text.size())))
    screen.Put(static_cast<unsigned char>(c) < 32 ? ' ' : static_cast<uint8_t>(c));
}

}  // namespace

void DrawStatusBar(Node& node) {
  if (node.call.statusBarSuspended) return;
  ScreenModel& screen = node.screen();
  // Without this the next output would land on the bar's row in the bar's colours.
  const int row = screen.Row();
  const int column = screen.Column();
  const int foreground = screen.Foreground();
  const int background = screen.Background();
  screen.SetForeground(kForeground);
  screen.SetBackground(kBackground);
  // The whole row: "[Chat!]" reaches column 80, and a mode that does not show it (or a chat
  // that has started) must not leave its tail behind.
  WriteOnRow(screen, 1, std::string(ScreenModel::kCols, ' '));
  WriteOnRow(screen, 1, ModeText(node));
  bool showsChat = node.call.statusBarMode == 0 || node.call.statusBarMode == 1;
  if (showsChat && node.call.chatRequested) WriteOnRow(screen, kChatColumn, "[Chat!]");
  screen.SetForeground(foreground);
  screen.SetBackground(background);
  screen.MoveTo(row, column);
}

void CycleStatusBarMode(Node& node) {
  // Wraps round: 3 becomes (3 + 1) % 4 = 0.
  node.call.statusBarMode = (node.call.statusBarMode + 1) % kModes;
}

}  // namespace tolvan
