#include "sysop/sysop_window.h"

#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "io/output.h"
#include "os/files.h"
#include "sysop/local_draw.h"
#include "sysop/local_input.h"
#include "sysop/user_editor.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr int kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightMagenta = 13, kYellow = 14,
              kWhite = 15;
// A row's text is 28 characters from column 22, so it ends at 49 and values begin at 50, the level
// at 51. The frame runs from column 20 to 62.
constexpr int kFrameColumn = 20, kTextColumn = 22, kNumberColumn = 50, kLevelColumn = 51;
constexpr int kTopRow = 10, kFirstRow = 11, kBottomRow = 17;
constexpr int kEntryLength = 8;

constexpr const char* kRowTexts[] = {
    "[1] Users Security Level   :", "[2] Users Time Left [Mins] :", "[3] Users # Files D/L'd    :",
    "[4] Users # Files U/L'd    :", "[5] Users Bytes D/L'd      :", "[6] Users Bytes U/L'd      :"};

std::string ValueText(const Node& node, int field) {
  const UserExtension& ext = node.ext;
  switch (field) {
    case 1:
      return node.user.securityLevel;
    case 2:
      return NumberText(node.call.minutesLeft);
    case 3:
      return ext.downloadFilesText;
    case 4:
      return ext.uploadFilesText;
    case 5:
      return ext.downloadBytesText;
    default:
      return ext.uploadBytesText;
  }
}

// Later drawing covers earlier: the whole row in the frame's colour, its text in white, then the
// three characters of "[1]" in magenta. The value goes last, over the blanks.
void Draw(Node& node) {
  ScreenModel& screen = node.screen();
  const std::string rule(41, '\xc4');
  DrawAt(screen, kTopRow, kFrameColumn, "\xd6" + rule + "\xb7", kLightBlue);
  for (int i = 0; i < 6; ++i) {
    const int row = kFirstRow + i;
    DrawAt(screen, row, kFrameColumn,
           "\xba " + std::string(kRowTexts[i]) + std::string(12, ' ') + "\xba", kLightBlue);
    DrawAt(screen, row, kTextColumn, kRowTexts[i], kWhite);
    DrawAt(screen, row, kTextColumn, std::string(kRowTexts[i]).substr(0, 3), kLightMagenta);
    const int column = i == 0 ? kLevelColumn : kNumberColumn;
    // The cut keeps a long value inside the box: 61 - 50 leaves 11 characters, columns 50 to 60,
    // short of the right side at 62.
    DrawAt(screen, row, column, ValueText(node, i + 1).substr(0, 61 - column), kLightCyan);
  }
  DrawAt(screen, kBottomRow, kFrameColumn, "\xd3" + rule + "\xbd", kLightBlue);
  screen.SetCursorVisible(false);
  node.console.Refresh();
}

void Edit(Node& node, int field) {
  ScreenModel& screen = node.screen();
  const int row = kFirstRow + field - 1;
  DrawAt(screen, row, kLevelColumn, std::string(kEntryLength, ' '), kYellow);
  screen.MoveTo(row, kLevelColumn);
  screen.SetCursorVisible(true);
  const std::string typed = ReadLocalLine(node, kEntryLength);
  screen.SetCursorVisible(false);
  // An empty entry changes nothing. A refused one needs no message, because the next redraw shows
  // the old value again.
  if (!typed.empty()) ApplyWindowEntry(node, field, typed);
}

// Number and text must change together, since the form shows the text and not the number.
void SetCounter(double& counter, std::string& text, double value) {
  counter = value;
  text = SingleText(value);
}

}  // namespace

std::optional<double> WindowNumber(const std::string& typed) {
  if (typed.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(typed.c_str(), &end);
  // The whole text has to be used up: "12x" stops at the x and is refused. Infinity and NaN are
  // refused too, so callers get a finite value.
  if (end != typed.c_str() + typed.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool ApplyWindowEntry(Node& node, int field, const std::string& typed) {
  const std::optional<double> value = WindowNumber(typed);
  if (!value) return false;
  UserExtension& ext = node.ext;
  switch (field) {
    case 1:
      // Only whole levels from 1 to 99 pass; 0, 100 and 2.5 leave both copies of the level alone.
      // The record keeps the typed text, and the call's number is what the sysop menu tests.
      if (*value < 1 || *value > 99 || *value != std::floor(*value)) return false;
      node.user.securityLevel = typed;
      node.call.securityLevel = static_cast<int>(*value);
      return true;
    case 2:
      // Minutes are rounded to the nearest whole one, so 7.5 gives 8.
      node.call.minutesLeft = static_cast<int>(std::lround(*value));
      return true;
    case 3:
      SetCounter(ext.downloadFiles, ext.downloadFilesText, *value);
      return true;
    case 4:
      SetCounter(ext.uploadFiles, ext.uploadFilesText, *value);
      return true;
    case 5:
      SetCounter(ext.downloadBytes, ext.downloadBytesText, *value);
      return true;
    case 6:
      SetCounter(ext.uploadBytes, ext.uploadBytesText, *value);
      return true;
    default:
      return false;
  }
}

void SysopWindow(Node& node) {
  SavedInput input(node);
  CallState& call = node.call;
  call.activity = "SysOp Window";
  node.WriteLog(">> SysOp Window Opened <<");
  call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  call.noLineEnd = true;
  PrintCoded(node, "|5SysOp Is Working, Please Wait...");
  // Stays empty when the call has no user number or the file does not exist. It is read before any
  // edit, so that the save can tell whether the file changed while the window was open.
  std::optional<std::string> onDisk;
  if (call.userNumber > 0) {
    const std::string path = UserFilePath(node, call.userNumber, ".dat");
    if (FileExists(path)) onDisk = ReadFile(path);
  }
  for (;;) {
    Draw(node);
    const std::string key = WaitLocalKey(node);
    if (key == std::string(1, keys::kEscape)) break;
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '6') Edit(node, key[0] - '0');
  }
  // A call without a whole record yet (the new-user application) has nothing to write.
  if (call.userNumber > 0 && !node.user.userName.empty() && !call.newUserInProgress)
    SaveEditedUser(node, onDisk);
  ScreenModel& screen = node.screen();
  screen.SetForeground(kLightGreen);
  screen.SetBackground(0);
  screen.SetCursorVisible(true);
  screen.Clear();
  call.noLineEnd = false;
  LineEnd(node);
  PrintCoded(node, "|5|s Has Returned, Thank You.");
}

}  // namespace tolvan
