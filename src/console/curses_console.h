#pragma once
// The console drawn with ncursesw on the node's terminal, and how PC colours map onto what
// the terminal offers.
#include <memory>

#include "console/console.h"

namespace tolvan {

// Takes over the terminal on stdin/stdout; nullptr when its type is unknown.
std::unique_ptr<Console> MakeCursesConsole();

// Sixteen: real bright colours. Eight: bright foregrounds through bold. None: bold and
// reverse only.
enum class ColourDepth { None, Eight, Sixteen };
ColourDepth ChooseColourDepth(bool hasColours, int colours, int colourPairs);

// A PC colour 0-15 as a curses colour number (0-15; the bright half only for Sixteen).
int CursesColour(int pc);

struct CellStyle {
  int pair = 0;  // the colour pair set up for the foreground and background
  bool bold = false;
  bool reverse = false;
};
CellStyle StyleFor(int fg, int bg, ColourDepth depth);

}  // namespace tolvan
