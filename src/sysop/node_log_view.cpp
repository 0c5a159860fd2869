#include "sysop/node_log_view.h"

#include <algorithm>

#include "console/console.h"
#include "io/daily_event.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"
#include "os/files.h"
#include "text/log_text.h"

namespace tolvan {

namespace {

constexpr int kLinesPerPause = 23;
constexpr int kPageLines = 23;  // rows 2 to 24 of the console
constexpr int kFirstRow = 2;
constexpr int kWhite = 15, kYellow = 14, kGrey = 7, kBlue = 1, kBlack = 0;

std::string LogPath(const Node& node) {
  return node.WorkPath("node" + node.NodeId() + ".log");
}

std::vector<std::string> ReadLog(const Node& node) {
  std::vector<std::string> lines;
  auto reader = LineReader::TryOpen(LogPath(node));
  // A log that cannot be opened gives an empty list, which the browser shows as "(empty)".
  if (!reader) return lines;
  // A log written before its entries were escaped may still hold control bytes.
  for (std::string line; reader->Next(line);) lines.push_back(VisibleControls(line));
  return lines;
}

// True when the sysop chose to stop.
bool PauseEnds(Node& node) {
  KeyPrompt(node, "|5Press Any Key To Continue/[ESC] To End...|6");
  return node.call.lastKey == std::string(1, keys::kEscape);
}

// Written as plain bytes and not through PrintCoded, so a '|' in a log entry is not taken as a
// colour code.
void ShowLogLine(Node& node, const std::string& line) {
  SendToCaller(node, line + "\r\n\r");
  WriteLocal(node, line);
  node.screen().NewLine();
}

void WriteRow(ScreenModel& screen, int row, const std::string& text, int fg, int bg) {
  screen.SetForeground(fg);
  screen.SetBackground(bg);
  screen.MoveTo(row, 1);
  std::string shown = text.substr(0, ScreenModel::kCols);
  // Padding to the full width paints the background across the row and covers whatever longer text
  // stood there before.
  shown.resize(ScreenModel::kCols, ' ');
  // The last column is written without moving on, so the screen never scrolls.
  screen.Write(shown.substr(0, ScreenModel::kCols - 1));
  screen.MoveTo(row, ScreenModel::kCols);
  screen.Put(static_cast<uint8_t>(shown.back()));
}

void DrawPage(Node& node, const std::vector<std::string>& lines, int top) {
  ScreenModel& screen = node.screen();
  screen.SetScrollBottom(ScreenModel::kRows);
  const int count = static_cast<int>(lines.size());
  const int last = std::min(count, top + kPageLines);
  std::string title = " Node Log  node" + node.NodeId() + ".log   ";
  title += count == 0 ? "(empty)"
                      : "Lines " + std::to_string(top + 1) + "-" + std::to_string(last) + " Of " +
                            std::to_string(count);
  WriteRow(screen, 1, title, kWhite, kBlue);
  for (int i = 0; i < kPageLines; ++i) {
    const int index = top + i;
    WriteRow(screen, kFirstRow + i, index < count ? lines[index] : "", kGrey, kBlack);
  }
  WriteRow(screen, ScreenModel::kRows,
           " [Up/Down] Line  [PgUp/PgDn] Page  [Home/End] First/Last  [ESC] Back To Console",
           kYellow, kBlue);
  screen.SetForeground(kGrey);
  screen.SetBackground(kBlack);
  screen.SetCursorVisible(false);
}

// How far a key moves the page; 0 for keys that do not scroll.
int StepFor(const std::string& key, int count) {
  if (key == keys::kUp) return -1;
  if (key == keys::kDown) return 1;
  if (key == keys::kPageUp || key == "b" || key == "B") return -kPageLines;
  if (key == keys::kPageDown || key == " ") return kPageLines;
  // Home and End overshoot on purpose by the whole line count; ScrollTop cuts the result back to
  // the first or last page.
  if (key == keys::kHome) return -count;
  if (key == keys::kEnd) return count;
  return 0;
}

}  // namespace

int ScrollTop(int top, int step, int lineCount, int pageLines) {
  // With 100 lines and 23 to a page the last top is 77, so the final page is full. A log shorter
  // than a page gives 0, which also keeps the upper bound of the clamp from falling below the
  // lower.
  const int lastTop = std::max(0, lineCount - pageLines);
  return std::clamp(top + step, 0, lastTop);
}

void ListNodeLog(Node& node) {
  node.WriteLog(">> Listed Callers Log");
  SetColour(node, "37");
  int shown = 0;
  for (const std::string& line : ReadLog(node)) {
    // Tested before a line is shown, so a log of exactly 23 lines ends without a pause and one of
    // 24 pauses once.
    if (shown == kLinesPerPause) {
      if (PauseEnds(node)) return;
      shown = 0;
    }
    ShowLogLine(node, line);
    ++shown;
  }
}

void BrowseNodeLog(Node& node) {
  // Read once on entry; entries added while browsing appear only when the view is opened again.
  const std::vector<std::string> lines = ReadLog(node);
  const int count = static_cast<int>(lines.size());
  // Stepping by the full count from 0 opens the view on the newest entries.
  int top = ScrollTop(0, count, count, kPageLines);
  DrawPage(node, lines, top);
  for (;;) {
    // A ringing line or the event's minute ends the browsing, so neither is missed.
    if (node.line.ByteWaiting() || DailyEventDue(node)) break;
    node.console.Refresh();
    const std::string key = TakeLocalKey(node);
    if (key.empty()) {
      node.line.Wait(node.settings.pollMs, node.console.InputFd());
      continue;
    }
    if (key == std::string(1, keys::kEscape) || key == "q" || key == "Q") break;
    top = ScrollTop(top, StepFor(key, count), count, kPageLines);
    DrawPage(node, lines, top);
  }
  // Each way out of the loop is a break, so the cursor DrawPage hid is shown again here.
  node.screen().SetCursorVisible(true);
  node.screen().Clear();
}

}  // namespace tolvan
