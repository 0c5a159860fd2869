/*
 * Checks the console from single key codes and colour choices up to a real terminal under tmux.
 * The pure functions are tested directly with tables. For the rest the test binary plays two
 * parts: TerminalConsole starts it again with kDemoVariable set, and that copy runs RunConsoleDemo
 * instead of any test. The demo draws a sample screen and logs each key's bytes as hex, so a test
 * sends keys through tmux and waits for the matching text. Keys may be sent only after the screen
 * shows ready, which SetUp waits for.
 */
#include "console/console.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/curses_console.h"
#include "console/key_decoder.h"
#include "harness/tmux_driver.h"
#include "text/ansi_interpreter.h"

namespace tolvan::test {
namespace {

constexpr const char* kDemoVariable = "TOLVAN_CONSOLE_DEMO";

// The program the tmux tests drive: the real terminal console showing a sample screen and
// the hex bytes of every key it reads. q ends it, s suspends and resumes.
int RunConsoleDemo() {
  std::string log = "keys:";
  {
    auto console = MakeConsole(false);
    // The exit code tells the ends apart: 2 for no real terminal, 3 for 20 seconds without input
    // or a failed poll, and 0 for q, which the last terminal test expects.
    if (console->Headless()) return 2;
    AnsiInterpreter ansi(console->Screen());
    // 1, 33 and 44 give bright yellow on blue. The bytes from \x80 up are CP437, and \x01 has to
    // show as its CP437 picture, not act as a control character.
    ansi.Feed("\x1b[2J\x1b[1;33;44m\xda\xc4\xc4\xbf Demo \x1b[0m\r\n\x01\xb1\xdb ready");
    console->Refresh();
    for (;;) {
      // A resize interrupts the wait; the key read after it picks the resize up.
      pollfd in = {console->InputFd(), POLLIN, 0};
      int ready = poll(&in, 1, 20000);
      if (ready == 0 || (ready < 0 && errno != EINTR)) return 3;
      // Reads until no key is left, because poll looks only at the descriptor and would not wake
      // for a key already taken off it.
      for (std::string key = console->ReadKey(); !key.empty(); key = console->ReadKey()) {
        if (key == "q") return 0;
        // s falls through to the log, so its 73 appears only once Suspend and Resume have both
        // returned; q returns before it is logged.
        if (key == "s") {
          console->Suspend();
          console->Resume();
        }
        for (char c : key) {
          // A space, two digits and the NUL fill the four bytes. Without the cast a signed char
          // such as 0x98 would print as FFFFFF98 and be cut to FF.
          char hex[4];
          std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
          log += hex;
        }
        // The log only grows, so writing it again from row 5, column 1 covers the old text without
        // clearing it.
        ansi.Feed("\x1b[5;1H" + log);
      }
      console->Refresh();
    }
  }
}

// Started by the tmux tests with the variable set, this test binary becomes the demo.
[[maybe_unused]] const bool kIsDemo = [] {
  if (std::getenv(kDemoVariable) == nullptr) return false;
  // Runs during static initialisation, before main, so gtest never starts in the demo. std::_Exit
  // skips atexit handlers and the destructors of statics, so whatever the console has to undo must
  // be done before RunConsoleDemo returns.
  std::_Exit(RunConsoleDemo());
}();

// One input of DecodeKey and the key it must give. isKeyCode is needed because curses key codes
// and Unicode characters overlap in number. unicode tells a code point from the terminal's own
// byte: 0xE9 gives \x82 as the first and stays \xe9 as the second.
struct KeyCase {
  bool isKeyCode;
  uint32_t code;
  bool unicode;
  std::string key;
};

TEST(KeyDecoder, TerminalKeysBecomeSystemKeys) {
  // An empty key means the press is dropped, as with F7, F11, Insert and a resize. F2 is the byte
  // \xd6, which is also the Unicode number of Ö, so a character has to be converted to CP437 and
  // not passed on by number.
  const KeyCase cases[] = {
      {true, static_cast<uint32_t>(KEY_F(1)), true, "\x98"},
      {true, static_cast<uint32_t>(KEY_F(2)), true, "\xd6"},
      {true, static_cast<uint32_t>(KEY_F(3)), true, "\xd2"},
      {true, static_cast<uint32_t>(KEY_F(4)), true, "\xfb"},
      {true, static_cast<uint32_t>(KEY_F(5)), true, "\x9d"},
      {true, static_cast<uint32_t>(KEY_F(6)), true, "\xfd"},
      {true, static_cast<uint32_t>(KEY_F(7)), true, ""},
      {true, static_cast<uint32_t>(KEY_F(8)), true, "\x9e"},
      {true, static_cast<uint32_t>(KEY_F(9)), true, "\x9c"},
      {true, static_cast<uint32_t>(KEY_F(10)), true, "\x9b"},
      {true, static_cast<uint32_t>(KEY_F(11)), true, ""},
      {true, KEY_UP, true, keys::kUp},
      {true, KEY_DOWN, true, keys::kDown},
      {true, KEY_LEFT, true, keys::kLeft},
      {true, KEY_RIGHT, true, keys::kRight},
      {true, KEY_ENTER, true, "\r"},
      {true, KEY_BACKSPACE, true, "\b"},
      {true, KEY_HOME, true, keys::kHome},
      {true, KEY_END, true, keys::kEnd},
      {true, KEY_PPAGE, true, keys::kPageUp},
      {true, KEY_NPAGE, true, keys::kPageDown},
      {true, KEY_IC, true, ""},
      {true, KEY_RESIZE, true, ""},
      {false, '\n', true, "\r"},
      {false, '\r', true, "\r"},
      {false, 127, true, "\b"},
      {false, 8, true, "\b"},
      {false, 27, true, "\x1b"},
      {false, 1, true, "\x01"},
      {false, 19, true, "\x13"},
      {false, 'a', true, "a"},
      {false, 0xE9, true, "\x82"},    // é
      {false, 0xD6, true, "\x99"},    // Ö, not the F2 character
      {false, 0x2500, true, "\xc4"},  // ─
      {false, 0xD7, true, ""},        // × has no CP437 form
      {false, 0x263A, true, ""},      // ☺ must not become Ctrl-A
      {false, 0xE9, false, "\xe9"},   // an 8-bit terminal's own byte
      {false, 0x2500, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeKey(c.isKeyCode, c.code, c.unicode), c.key)
        << c.isKeyCode << " " << std::hex << c.code;
  }
}

// What follows an ESC that the terminfo entry did not know: Home and End in every common
// form, the arrows; anything else is dropped, and only whole sequences count.
TEST(KeyDecoder, EscapeSequencesOutsideTheTerminfoEntry) {
  // The sequences come without their ESC. An empty result covers two cases, an unknown key such as
  // [2~ and an unfinished one such as [1, and EscapeSequenceComplete tells them apart.
  const std::pair<std::string, std::string> cases[] = {
      {"[1~", keys::kHome},   {"[4~", keys::kEnd}, {"[H", keys::kHome},  {"[F", keys::kEnd},
      {"OH", keys::kHome},    {"OF", keys::kEnd},  {"[7~", keys::kHome}, {"[8~", keys::kEnd},
      {"[1;5H", keys::kHome}, {"[A", keys::kUp},   {"OD", keys::kLeft},  {"[5~", keys::kPageUp},
      {"[2~", ""},            {"[3~", ""},         {"[23~", ""},         {"[15;2~", ""},
      {"[Z", ""},             {"x", ""},           {"[1", ""},           {"O", ""},
  };
  for (const auto& [sequence, key] : cases)
    EXPECT_EQ(DecodeEscapeSequence(sequence), key) << sequence;
  for (const char* whole : {"[1~", "[H", "OF", "[23~", "x"})
    EXPECT_TRUE(EscapeSequenceComplete(whole)) << whole;
  for (const char* part : {"", "[", "[1", "[15;", "O"})
    EXPECT_FALSE(EscapeSequenceComplete(part)) << part;
}

TEST(CursesConsoleColours, PcColoursOnEachKindOfTerminal) {
  // PC and curses numbers swap red and blue: PC 1 is blue, which is 4 in curses, and PC 9 is
  // bright blue, 4 + 8 = 12.
  const int curses[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColour(pc), curses[pc & 7] + (pc & 8));

  // Sixteen needs 128 pairs and Eight needs 64, so 16 colours with 64 pairs fall back to Eight,
  // and 8 colours with 16 pairs to None.
  EXPECT_EQ(ChooseColourDepth(true, 256, 65536), ColourDepth::Sixteen);
  EXPECT_EQ(ChooseColourDepth(true, 16, 64), ColourDepth::Eight);
  EXPECT_EQ(ChooseColourDepth(true, 8, 64), ColourDepth::Eight);
  EXPECT_EQ(ChooseColourDepth(true, 8, 16), ColourDepth::None);
  EXPECT_EQ(ChooseColourDepth(false, 256, 65536), ColourDepth::None);

  // Every colour pair of a depth is distinct and within the pairs that depth asks for.
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    int limit = depth == ColourDepth::Sixteen ? 128 : 64;
    bool seen[128] = {};
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        CellStyle style = StyleFor(fg, bg, depth);
        ASSERT_LT(style.pair, limit);
        EXPECT_EQ(style.bold, depth == ColourDepth::Eight && fg >= 8);
        // Eight dark foregrounds on eight backgrounds use up all 64 pairs, so at that depth bright
        // ones must share a pair and differ by bold. They are left out of the distinct check.
        if (depth == ColourDepth::Sixteen || fg < 8) {
          EXPECT_FALSE(seen[style.pair]);
          seen[style.pair] = true;
        }
      }
    }
  }
  // Without colour, bold stands for a bright foreground and reverse for a background other than
  // black.
  CellStyle mono = StyleFor(14, 1, ColourDepth::None);
  EXPECT_TRUE(mono.bold);
  EXPECT_TRUE(mono.reverse);
  EXPECT_FALSE(StyleFor(7, 0, ColourDepth::None).reverse);
}

TEST(Console, HeadlessIsTheModelAlone) {
  auto console = MakeConsole(true);
  EXPECT_TRUE(console->Headless());
  EXPECT_EQ(console->ReadKey(), "");
  EXPECT_EQ(console->InputFd(), -1);
  console->Screen().Write("hello");
  console->Suspend();
  console->Resume();
  console->Refresh();
  EXPECT_EQ(console->Screen().RowText(1), "hello");
}

std::string SelfPath() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no NUL, so the string is built from the returned length; a failure gives an
  // empty path.
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

class TerminalConsole : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
    TmuxOptions options;
    options.term = GetParam();
    options.env = {std::string(kDemoVariable) + "=1"};
    tmux_ = std::make_unique<TmuxDriver>(std::vector<std::string>{SelfPath()}, options);
    ASSERT_TRUE(tmux_->Started());
    ASSERT_TRUE(tmux_->WaitFor("ready")) << tmux_->Capture();
  }
  std::unique_ptr<TmuxDriver> tmux_;
};

TEST_P(TerminalConsole, DrawsCp437AsUnicodeInColour) {
  std::string screen = tmux_->Capture();
  // The demo writes a space after Demo, so the match across the line break relies on the capture
  // dropping trailing blanks.
  EXPECT_NE(screen.find("┌──┐ Demo\n☺▒█ ready"), std::string::npos) << screen;
  // Bright yellow on blue: a real bright colour, or bold yellow on 8-colour terminals.
  std::string coloured = tmux_->Capture(true);
  bool sixteen = std::string(GetParam()) == "xterm-256color";
  for (const char* sgr : {sixteen ? "\x1b[93m" : "\x1b[1m\x1b[33m", "\x1b[44m"}) {
    EXPECT_NE(coloured.find(sgr), std::string::npos) << coloured;
  }
}

TEST_P(TerminalConsole, KeysArriveAsSystemKeys) {
  const std::pair<const char*, const char*> presses[] = {
      {"F1", " 98"},      {"F2", " D6"},       {"F3", " D2"},    {"F4", " FB"},
      {"F5", " 9D"},      {"F6", " FD"},       {"F7", ""},       {"F8", " 9E"},
      {"F9", " 9C"},      {"F10", " 9B"},      {"Up", " 00 48"}, {"Down", " 00 50"},
      {"Left", " 00 4B"}, {"Right", " 00 4D"}, {"Enter", " 0D"}, {"Escape", " 1B"},
      {"BSpace", " 08"},  {"C-a", " 01"},
  };
  // Adds up over all keys, so a stray byte from a dropped key such as F7 makes the next wait fail.
  // With the text at the end the log is 5 + 23 * 3 = 74 characters, which still fits an 80-column
  // row.
  std::string expected = "keys:";
  for (const auto& [name, bytes] : presses) {
    tmux_->SendKeys(name);
    expected += bytes;
    if (*bytes != '\0') {
      ASSERT_TRUE(tmux_->WaitFor(expected)) << name << "\n" << tmux_->Capture();
    }
  }
  tmux_->SendText("xé");
  EXPECT_TRUE(tmux_->WaitFor(expected + " 78 82")) << tmux_->Capture();
}

// tmux sends Home and End as ESC [ 1 ~ and ESC [ 4 ~ whatever the terminfo entry lists; keys
// the system has no use for are dropped, never taken for Escape.
TEST_P(TerminalConsole, KeysOutsideTheTerminfoEntryAreNeverEscape) {
  for (const char* name : {"Home", "End", "IC", "DC", "F11", "F12"}) tmux_->SendKeys(name);
  // Dropped keys leave nothing to wait for, so the a marks the end, and the line break in the
  // expected text rules out further bytes.
  tmux_->SendText("a");
  EXPECT_TRUE(tmux_->WaitFor("keys: 00 47 00 4F 61\n")) << tmux_->Capture();
  // Escape with another key right behind it stays Escape, and the key follows.
  tmux_->SendKeys("Escape");
  tmux_->SendKeys("Enter");
  EXPECT_TRUE(tmux_->WaitFor("keys: 00 47 00 4F 61 1B 0D\n")) << tmux_->Capture();
}

TEST_P(TerminalConsole, SurvivesResizeAndSuspendAndEndsCleanly) {
  tmux_->Resize(50, 12);
  tmux_->SendText("a");
  ASSERT_TRUE(tmux_->WaitFor("keys: 61")) << tmux_->Capture();
  tmux_->Resize(80, 25);
  tmux_->SendText("s");
  ASSERT_TRUE(tmux_->WaitFor("keys: 61 73")) << tmux_->Capture();
  EXPECT_NE(tmux_->Capture().find("ready"), std::string::npos);
  tmux_->SendText("q");
  int status = -1;
  // poll with no descriptors is a 50 ms sleep, so the demo gets about 5 seconds to end.
  for (int i = 0; i < 100 && !tmux_->Exited(&status); ++i) poll(nullptr, 0, 50);
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalConsole, ::testing::Values("xterm-256color", "screen"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name == "screen" ? std::string("Screen")
                                                   : std::string("Xterm256");
                         });

}  // namespace
}  // namespace tolvan::test
