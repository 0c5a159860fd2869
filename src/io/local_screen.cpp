#include "io/local_screen.h"

#include "io/output.h"

namespace tolvan {

namespace {
constexpr int kCallScrollBottom = ScreenModel::kRows - 1;
constexpr char kFormFeed = 12;
}  // namespace

ScreenModel& LocalScreen(Node& node) {
  ScreenModel& screen = node.screen();
  if (node.call.online) screen.SetScrollBottom(kCallScrollBottom);
  return screen;
}

void NewLineLocal(Node& node) {
  LocalScreen(node).NewLine();
}

void StepBackLocal(Node& node) {
  ScreenModel& screen = LocalScreen(node);
  // The model's backspace also steps back from a pending wrap at column 80.
  if (screen.Column() != 1) screen.Write("\b \b");
}

// A form feed clears the local screen as it clears the caller's.
void WriteLocal(Node& node, std::string_view bytes) {
  ScreenModel& screen = LocalScreen(node);
  for (size_t feed; (feed = bytes.find(kFormFeed)) != std::string_view::npos;) {
    screen.Write(bytes.substr(0, feed));
    screen.Clear();
    bytes.remove_prefix(feed + 1);
  }
  screen.Write(bytes);
}

void SetLocalColour(Node& node, int foreground, int background) {
  ScreenModel& screen = node.screen();
  screen.SetForeground(foreground);
  if (background >= 0) screen.SetBackground(background);
}

}  // namespace tolvan
