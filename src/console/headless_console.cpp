/*
 * Keeps a screen model that callers can go on using while the terminal operations do nothing.
 */
#include "console/headless_console.h"

namespace tolvan {

namespace {

class HeadlessConsole final : public Console {
 public:
  ScreenModel& Screen() override { return screen_; }
  // Nothing is drawn, but the flag is cleared as after a draw.
  void Refresh() override { screen_.dirty = false; }
  std::string ReadKey() override { return ""; }
  int InputFd() const override { return -1; }
  void Suspend() override {}
  void Resume() override {}
  void Bell() override {}
  bool Headless() const override { return true; }

 private:
  ScreenModel screen_;
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole() {
  return std::make_unique<HeadlessConsole>();
}

}  // namespace tolvan
