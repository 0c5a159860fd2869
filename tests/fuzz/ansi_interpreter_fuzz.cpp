// The console's ANSI interpreter over arbitrary bytes: the cursor stays on the screen, and
// feeding the stream in pieces draws the same screen as feeding it whole.
#include "fuzz_input.h"
#include "text/ansi_interpreter.h"
#include "text/screen_model.h"

using namespace tolvan;
using namespace tolvan::fuzz;

namespace {

bool SameScreen(const ScreenModel& a, const ScreenModel& b) {
  if (a.Row() != b.Row() || a.Column() != b.Column()) return false;
  for (int r = 1; r <= ScreenModel::kRows; ++r)
    for (int c = 1; c <= ScreenModel::kCols; ++c) {
      const Cell& x = a.At(r, c);
      const Cell& y = b.At(r, c);
      if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool tvx = data[0] & 1;
  std::string_view text = AsText(data + 1, size - 1);

  ScreenModel whole;
  AnsiInterpreter wholeAnsi(whole);
  wholeAnsi.SetTvx(tvx);
  wholeAnsi.Feed(text);
  Require(whole.Row() >= 1 && whole.Row() <= ScreenModel::kRows, "cursor row on the screen");
  Require(whole.Column() >= 1 && whole.Column() <= ScreenModel::kCols,
          "cursor column on the screen");

  ScreenModel split;
  AnsiInterpreter splitAnsi(split);
  splitAnsi.SetTvx(tvx);
  for (char c : text) splitAnsi.Feed(std::string_view(&c, 1));
  Require(SameScreen(whole, split), "split sequences draw the same screen");
  return 0;
}
