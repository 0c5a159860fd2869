#include "text/ansi_interpreter.h"

#include <algorithm>
#include <array>

namespace tolvan {

namespace {

constexpr char kEscape = 27;
constexpr char kFormFeed = 12;
constexpr char kTvxColour = 1;
constexpr char kTvxCursor = 2;
constexpr size_t kMaxParamBytes = 32;
constexpr int kMaxParams = 16;
constexpr int kMaxValue = 9999;

struct Params {
  std::array<int, kMaxParams> values{};  // -1: left out
  int count = 0;
  int Get(int i, int fallback) const { return i < count && values[i] >= 0 ? values[i] : fallback; }
};

// "12;;3" -> 12, left out, 3. False when the text holds anything but digits and ';'.
bool ParseParams(const std::string& text, Params& out) {
  int index = 0;
  out.values[0] = -1;
  out.count = 1;
  for (char c : text) {
    if (c == ';') {
      ++index;
      if (index < kMaxParams) {
        out.values[index] = -1;
        out.count = index + 1;
      }
    } else if (c >= '0' && c <= '9') {
      if (index >= kMaxParams) continue;
      int& v = out.values[index];
      v = std::min(kMaxValue, std::max(v, 0) * 10 + (c - '0'));
    } else {
      return false;
    }
  }
  return true;
}

// SGR over the screen's colours. While reverse is on the screen holds the colours swapped,
// with the bright bit kept on the foreground.
void SelectGraphics(ScreenModel& screen, bool& reverse, const Params& p) {
  int fg = screen.Foreground();
  int bg = screen.Background();
  if (reverse) {
    int shownFg = fg;
    fg = bg | (shownFg & 8);
    bg = shownFg & 7;
  }
  for (int i = 0; i < p.count; ++i) {
    int v = p.Get(i, 0);
    if (v == 0) {
      fg = 7;
      bg = 0;
      reverse = false;
    } else if (v == 1) {
      fg |= 8;
    } else if (v == 2 || v == 22) {
      fg &= 7;
    } else if (v == 7) {
      reverse = true;
    } else if (v == 27) {
      reverse = false;
    } else if (v >= 30 && v <= 37) {
      fg = (fg & 8) | AnsiToPcColour(v - 30);
    } else if (v == 39) {
      fg = (fg & 8) | 7;
    } else if (v >= 40 && v <= 47) {
      bg = AnsiToPcColour(v - 40);
    } else if (v == 49) {
      bg = 0;
    } else if (v >= 90 && v <= 97) {
      fg = 8 | AnsiToPcColour(v - 90);
    } else if (v >= 100 && v <= 107) {
      bg = AnsiToPcColour(v - 100);
    } else if (v == 38 || v == 48) {
      // Extended colours have no PC form; skip their arguments so they are not read as SGRs.
      int kind = p.Get(i + 1, 0);
      i += kind == 5 ? 2 : kind == 2 ? 4 : 0;
    }
  }
  if (reverse) {
    int logicalFg = fg;
    fg = bg | (logicalFg & 8);
    bg = logicalFg & 7;
  }
  screen.SetForeground(fg);
  screen.SetBackground(bg);
}

}  // namespace

int AnsiToPcColour(int ansi) {
  static constexpr std::array<int, 8> kPc = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPc[ansi & 7];
}

void AnsiInterpreter::Reset() {
  state_ = State::Text;
  tvx_ = false;
  params_.clear();
  reverse_ = false;
  savedRow_ = 1;
  savedCol_ = 1;
}

void AnsiInterpreter::Feed(std::string_view bytes) {
  static constexpr char kSpecial[] = {kEscape, kFormFeed, 0};
  static constexpr char kSpecialTvx[] = {kEscape, kFormFeed, kTvxColour, kTvxCursor, 0};
  size_t i = 0;
  while (i < bytes.size()) {
    if (state_ == State::TvxColour || state_ == State::TvxCursor) {
      if (!Tvx(bytes[i++])) Control(bytes[i - 1]);
      continue;
    }
    if (state_ == State::Text) {
      size_t end = std::min(bytes.find_first_of(tvx_ ? kSpecialTvx : kSpecial, i), bytes.size());
      screen_.Write(bytes.substr(i, end - i));
      if (end == bytes.size()) return;
      Control(bytes[end]);
      i = end + 1;
      continue;
    }
    char c = bytes[i++];
    auto u = static_cast<unsigned char>(c);
    if (state_ == State::Escape) {
      if (c == '[') {
        state_ = State::Csi;
        params_.clear();
      } else if (c == '7' || c == '8') {
        state_ = State::Text;
        if (c == '7') {
          savedRow_ = screen_.Row();
          savedCol_ = screen_.Column();
        } else {
          screen_.MoveTo(savedRow_, savedCol_);
        }
      } else if (u < 0x20 || u > 0x2F) {
        // An intermediate (ESC ( B) keeps the sequence open for its final byte.
        state_ = State::Text;
        if (u < 0x20) Control(c);
      }
    } else if (u >= 0x20 && u <= 0x3F) {
      // One byte past the bound marks the sequence as runaway; Execute then drops it.
      if (params_.size() <= kMaxParamBytes) params_ += c;
    } else if (u >= 0x40 && u <= 0x7E) {
      state_ = State::Text;
      Execute(c);
    } else if (u != 0x7F) {
      state_ = State::Text;
      Control(c);
    }
  }
}

// A byte outside a sequence that the text run does not take: ESC, form feed, or a control
// or character that broke off a sequence.
void AnsiInterpreter::Control(char c) {
  if (c == kEscape) {
    state_ = State::Escape;
  } else if (tvx_ && (c == kTvxColour || c == kTvxCursor)) {
    state_ = c == kTvxColour ? State::TvxColour : State::TvxCursor;
    params_.clear();
  } else if (c == kFormFeed) {
    screen_.Clear();
  } else {
    screen_.Put(static_cast<uint8_t>(c));
  }
}

// One byte of a TVX code; false when the byte breaks the code off (it is then taken as text).
bool AnsiInterpreter::Tvx(char c) {
  const bool cursor = state_ == State::TvxCursor;
  if (cursor && c == kTvxCursor && params_.empty()) {
    state_ = State::Text;
    screen_.EraseInLine(0);
    return true;
  }
  if (c < '0' || c > '9') {
    state_ = State::Text;
    return false;
  }
  params_ += c;
  if (params_.size() < (cursor ? 4u : 2u)) return true;
  state_ = State::Text;
  const int first = std::stoi(params_.substr(0, 2));
  if (cursor)
    screen_.MoveTo(first, std::stoi(params_.substr(2, 2)));
  else
    screen_.SetForeground(first);
  return true;
}

void AnsiInterpreter::Execute(char final) {
  if (params_.size() > kMaxParamBytes) return;
  if (!params_.empty() && params_[0] == '?') {
    if (params_ == "?25" && (final == 'h' || final == 'l')) screen_.SetCursorVisible(final == 'h');
    return;
  }
  Params p;
  if (!ParseParams(params_, p)) return;
  int n = std::max(1, p.Get(0, 1));
  int row = screen_.Row();
  int col = screen_.Column();
  switch (final) {
    case 'A':
      screen_.MoveTo(row - n, col);
      break;
    case 'B':
      screen_.MoveTo(row + n, col);
      break;
    case 'C':
      screen_.MoveTo(row, col + n);
      break;
    case 'D':
      screen_.MoveTo(row, col - n);
      break;
    case 'H':
    case 'f':
      screen_.MoveTo(p.Get(0, 1), p.Get(1, 1));
      break;
    case 'J':
      screen_.EraseDisplay(p.Get(0, 0));
      if (p.Get(0, 0) == 2) screen_.MoveTo(1, 1);
      break;
    case 'K':
      screen_.EraseInLine(p.Get(0, 0));
      break;
    case 'm':
      SelectGraphics(screen_, reverse_, p);
      break;
    case 's':
      savedRow_ = row;
      savedCol_ = col;
      break;
    case 'u':
      screen_.MoveTo(savedRow_, savedCol_);
      break;
    default:
      break;  // the cursor report (6n) and the rest have no local meaning
  }
}

}  // namespace tolvan
