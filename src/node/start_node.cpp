/*
 * Puts a node into its starting state and loads its configuration. StartNode clears the previous
 * call, slides the logo down the local screen and then opens the node's log. LoadConfiguration
 * fills the node's config and special texts, or ends the program through QuitProgram when the
 * configuration is missing.
 */
#include "node/start_node.h"

#include <array>

namespace tolvan {

namespace {

// The system's name in block letters: '#' full block, '^' upper half, '_' lower half.
constexpr std::array<const char*, 6> kLogo = {
    "#####  _###_  #      #   #  _###_  #   #",
    "  #    #   #  #      #   #  #   #  ##  #",
    "  #    #   #  #      #   #  #####  # # #",
    "  #    #   #  #      ^# #^  #   #  #  ##",
    "  #    #   #  #       ^#^   #   #  #   #",
    "  ^     ^^^   ^^^^^    ^    ^   ^  ^   ^",
};
// The patterns are 40 characters wide, so the logo fills columns 21 to 60, the middle of an
// 80-column row.
constexpr int kLogoColumn = 21;
constexpr int kLogoFirstRow = 2;
constexpr int kLogoLastRow = 9;
constexpr int kStepMs = 70;
constexpr int kHoldMs = 400;

std::string LogoLine(const char* pattern) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    switch (*p) {
      case '#': out += '\xDB'; break;
      case '^': out += '\xDF'; break;
      case '_': out += '\xDC'; break;
      default: out += ' ';
    }
  }
  return out;
}

void DrawLogo(ScreenModel& screen, int top) {
  // Wipes the top line left by the step before; the six rows written next cover the rest, as their
  // blanks are written too. At top 3, row 2 is cleared and rows 3 to 8 are redrawn.
  if (top > 1) screen.ClearRow(top - 1);
  for (size_t i = 0; i < kLogo.size(); ++i) {
    // Each row has its own colour, 9 to 14 from top to bottom.
    screen.SetForeground(9 + static_cast<int>(i));
    screen.MoveTo(top + static_cast<int>(i), kLogoColumn);
    screen.Write(LogoLine(kLogo[i]));
  }
}

}  // namespace

void StartNode(Node& node) {
  node.ResetCall();
  // Set after ResetCall, which replaces the whole call state and would wipe it.
  node.call.activity = "Startup";
  ScreenModel& screen = node.screen();
  screen.SetScrollBottom(ScreenModel::kRows);
  screen.SetForeground(7);
  screen.SetBackground(0);
  screen.Clear();
  // Nobody watches a headless node's console: the logo is drawn without its pauses, so the
  // node is back for the next caller at once.
  const bool shown = !node.console.Headless();
  // Eight steps, top row 2 to 9: with the pauses, 8 * 70 + 400 = 960 ms.
  for (int top = kLogoFirstRow; top <= kLogoLastRow; ++top) {
    DrawLogo(screen, top);
    node.console.Refresh();
    if (shown) node.clock.Pause(kStepMs);
  }
  if (shown) node.clock.Pause(kHoldMs);
  screen.SetForeground(7);
  node.log.Open(node.WorkPath("node" + node.NodeId() + ".log"));
  if (node.console.Headless()) node.log.MirrorTo(stderr);
}

void LoadConfiguration(Node& node) {
  try {
    ReadConfiguration(node.workDir, node.NodeId(), node.config, node.special);
  } catch (const ConfigMissing&) {
    static constexpr const char* kMissing = "Error, File 'TOLVAN.CNF' Is Missing!";
    ScreenModel& screen = node.screen();
    screen.SetForeground(7);
    screen.SetBackground(0);
    screen.Clear();
    screen.SetForeground(12);
    screen.Write(kMissing);
    screen.NewLine();
    screen.SetForeground(7);
    node.console.Refresh();
    // The text goes along in the exception because the screen drawn above is gone once the console
    // closes.
    throw QuitProgram{1, kMissing, ""};
  }
}

}  // namespace tolvan
