#pragma once
// Feeds a ScreenModel from a byte stream holding the ANSI subset screen files use: cursor
// moves (A B C D H f), position save/restore (s u, ESC 7 / ESC 8), erase display/line (J K),
// SGR colours including bold/bright and reverse, and the form feed (clears the screen). A pure
// state machine: sequences may be split across Feed calls; other sequences are swallowed.
// Colours work on the screen's current colours, as on a PC, so a colour set directly on the
// screen carries into the stream.
#include <string>
#include <string_view>

#include "text/screen_model.h"

namespace tolvan {

class AnsiInterpreter {
 public:
  explicit AnsiInterpreter(ScreenModel& screen) : screen_(screen) {}
  void Feed(std::string_view bytes);
  void Reset();
  // With TVX on, the TVX codes are understood too: Ctrl-A and a two-digit PC colour,
  // Ctrl-B and a two-digit row and column, and Ctrl-B Ctrl-B (erase to the end of the line).
  void SetTvx(bool on) { tvx_ = on; }

 private:
  void Control(char c);
  void Execute(char final);
  ScreenModel& screen_;
  bool Tvx(char c);
  enum class State { Text, Escape, Csi, TvxColour, TvxCursor } state_ = State::Text;
  bool tvx_ = false;
  std::string params_;  // bounded: a runaway sequence is dropped whole
  bool reverse_ = false;
  int savedRow_ = 1;
  int savedCol_ = 1;
};

// ANSI colour index 0-7 (30-37) to the PC colour number (red 4, yellow/brown 6, blue 1...).
int AnsiToPcColour(int ansi);

}  // namespace tolvan
