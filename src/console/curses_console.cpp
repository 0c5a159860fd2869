#define NCURSES_WIDECHAR 1
#include "console/curses_console.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstring>

#include "console/key_decoder.h"
#include "text/cp437.h"

namespace tolvan {

namespace {

// Long enough for the rest of a function key's sequence, short enough for a lone Escape.
constexpr int kEscapeDelayMs = 25;
// Longer than any key's sequence; a run past it is noise and is dropped.
constexpr size_t kLongestSequence = 16;

class CursesConsole final : public Console {
 public:
  CursesConsole(SCREEN* term, ColourDepth depth, bool unicode)
      : term_(term), depth_(depth), unicode_(unicode) {}
  ~CursesConsole() override;
  ScreenModel& Screen() override { return screen_; }
  void Refresh() override;
  std::string ReadKey() override;
  int InputFd() const override { return STDIN_FILENO; }
  void Suspend() override;
  void Resume() override;
  void Bell() override;
  bool Headless() const override { return false; }

 private:
  void Draw();
  std::string AfterEscape();
  SCREEN* term_;
  ColourDepth depth_;
  bool unicode_;
  ScreenModel screen_;
  bool suspended_ = false;
  bool redrawAll_ = true;
  int shownCursor_ = -1;  // the curs_set state last asked for
};

CursesConsole::~CursesConsole() {
  if (!suspended_) endwin();
  delscreen(term_);
}

void CursesConsole::Refresh() {
  if (suspended_ || (!screen_.dirty && !redrawAll_)) return;
  Draw();
  screen_.dirty = false;
  redrawAll_ = false;
}

void CursesConsole::Draw() {
  if (redrawAll_) clearok(curscr, TRUE);
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    for (int c = 1; c <= ScreenModel::kCols; ++c) {
      const Cell& cell = screen_.At(r, c);
      CellStyle style = StyleFor(cell.fg, cell.bg, depth_);
      attr_t attrs = (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      cchar_t out;
      setcchar(&out, glyph, attrs, static_cast<short>(style.pair), nullptr);
      // Off-screen cells of a terminal smaller than the model simply fail.
      mvadd_wch(r - 1, c - 1, &out);
    }
  }
  int visible = screen_.CursorVisible() ? 1 : 0;
  if (visible != shownCursor_) {
    curs_set(visible);
    shownCursor_ = visible;
  }
  move(screen_.Row() - 1, screen_.Column() - 1);
  refresh();
}

std::string CursesConsole::ReadKey() {
  if (suspended_) return "";
  // Each get_wch returns at once (nodelay); the loop only skips keys the system ignores.
  for (;;) {
    wint_t code = 0;
    int kind = get_wch(&code);
    if (kind == ERR) return "";
    if (kind == KEY_CODE_YES && code == KEY_RESIZE) {
      redrawAll_ = true;
      Refresh();
      continue;
    }
    if (kind == OK && code == static_cast<wint_t>(keys::kEscape)) {
      std::string key = AfterEscape();
      if (!key.empty()) return key;
      continue;
    }
    std::string key = DecodeKey(kind == KEY_CODE_YES, static_cast<uint32_t>(code), unicode_);
    if (!key.empty()) return key;
  }
}

// curses hands over an ESC on its own when what followed it is no sequence of the terminfo
// entry (tmux and screen send Home as ESC [ 1 ~ under TERM=xterm-256color). The bytes that
// came with it are already waiting: an ESC with a sequence behind it is never the Escape
// key. Any other key right behind it (Escape, then Enter) is left for the next read.
std::string CursesConsole::AfterEscape() {
  wint_t code = 0;
  const int kind = get_wch(&code);
  const std::string escape(1, keys::kEscape);
  if (kind == ERR) return escape;
  if (kind == KEY_CODE_YES) {
    ungetch(static_cast<int>(code));
    return escape;
  }
  if (code != '[' && code != 'O') {
    unget_wch(static_cast<wchar_t>(code));
    return escape;
  }
  std::string sequence(1, static_cast<char>(code));
  while (!EscapeSequenceComplete(sequence) && sequence.size() < kLongestSequence) {
    if (get_wch(&code) != OK || code > 0x7F) return "";  // cut short: dropped
    sequence += static_cast<char>(code);
  }
  return DecodeEscapeSequence(sequence);
}

void CursesConsole::Suspend() {
  if (suspended_) return;
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void CursesConsole::Resume() {
  if (!suspended_) return;
  reset_prog_mode();
  suspended_ = false;
  redrawAll_ = true;
  shownCursor_ = -1;
  Refresh();
}

void CursesConsole::Bell() {
  if (!suspended_) beep();
}

void SetUpColours(ColourDepth depth) {
  if (depth == ColourDepth::None) return;
  // Pair 0 then is black on black like every other pair number fg * 8 + bg.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  int foregrounds = depth == ColourDepth::Sixteen ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      int pair = StyleFor(fg, bg, depth).pair;
      if (pair != 0) init_pair(static_cast<short>(pair), CursesColour(fg), CursesColour(bg));
    }
  }
}

}  // namespace

ColourDepth ChooseColourDepth(bool hasColours, int colours, int colourPairs) {
  if (!hasColours) return ColourDepth::None;
  if (colours >= 16 && colourPairs >= 128) return ColourDepth::Sixteen;
  if (colours >= 8 && colourPairs >= 64) return ColourDepth::Eight;
  return ColourDepth::None;
}

int CursesColour(int pc) {
  static constexpr std::array<int, 8> kBase = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                               COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                               COLOR_YELLOW, COLOR_WHITE};
  return kBase[pc & 7] + (pc & 8);
}

CellStyle StyleFor(int fg, int bg, ColourDepth depth) {
  fg &= 15;
  bg &= 7;
  switch (depth) {
    case ColourDepth::Sixteen:
      return {fg * 8 + bg, false, false};
    case ColourDepth::Eight:
      return {(fg & 7) * 8 + bg, (fg & 8) != 0, false};
    case ColourDepth::None:
      break;
  }
  return {0, (fg & 8) != 0, bg != 0};
}

std::unique_ptr<Console> MakeCursesConsole() {
  // Only the character type: numbers elsewhere keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  SCREEN* term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) return nullptr;
  set_term(term);
  set_escdelay(kEscapeDelayMs);
  // Raw, so that Ctrl-S, Ctrl-Q and Ctrl-C reach the system as keys.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  ColourDepth depth = ColourDepth::None;
  if (has_colors()) {
    start_color();  // COLORS and COLOR_PAIRS are known from here on
    depth = ChooseColourDepth(true, COLORS, COLOR_PAIRS);
  }
  SetUpColours(depth);
  bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return std::make_unique<CursesConsole>(term, depth, unicode);
}

}  // namespace tolvan
