/*
 * Flashes the ANSI state at the cursor for ansiStatePauseMs, then wipes it and puts the cursor and
 * noLineEnd back.
 */
#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"

namespace tolvan {

namespace {
constexpr int kStateWidth = 8;  // both texts are eight characters
}  // namespace

void ShowAnsiState(Node& node) {
  CallState& call = node.call;
  ScreenModel& screen = LocalScreen(node);
  const int row = screen.Row();
  const int column = screen.Column();
  bool noLineEnd = call.noLineEnd;
  call.noLineEnd = true;
  PrintPlain(node, call.ansi ? "ANSI On " : "ANSI Off");
  node.clock.Pause(node.settings.ansiStatePauseMs);
  std::string erase;
  // SendToCaller does not touch the local screen, so the text is wiped twice: here for the caller,
  // below in the model.
  for (int i = 0; i < kStateWidth; ++i) erase += "\b \b";
  SendToCaller(node, erase);
  screen.MoveTo(row, column);
  screen.Write(std::string(kStateWidth, ' '));
  screen.MoveTo(row, column);
  call.noLineEnd = noLineEnd;
}

}  // namespace tolvan
