#pragma once
// The sysop's local console: the screen model, drawn on a terminal with ncursesw when there
// is one, and the local keyboard.
#include <memory>
#include <string>

#include "text/screen_model.h"

namespace tolvan {

// Characters the sysop's function keys deliver (F7 is not bound).
namespace keys {
constexpr char kF1 = static_cast<char>(0x98);
constexpr char kF2 = static_cast<char>(0xD6);
constexpr char kF3 = static_cast<char>(0xD2);
constexpr char kF4 = static_cast<char>(0xFB);
constexpr char kF5 = static_cast<char>(0x9D);
constexpr char kF6 = static_cast<char>(0xFD);
constexpr char kF8 = static_cast<char>(0x9E);
constexpr char kF9 = static_cast<char>(0x9C);
constexpr char kF10 = static_cast<char>(0x9B);
constexpr char kEscape = 27;
constexpr char kEnter = 13;
constexpr char kBackspace = 8;
// Arrows arrive as two characters: NUL then the scan letter.
inline const std::string kUp("\0H", 2);
inline const std::string kDown("\0P", 2);
inline const std::string kLeft("\0K", 2);
inline const std::string kRight("\0M", 2);
inline const std::string kPageUp("\0I", 2);
inline const std::string kPageDown("\0Q", 2);
inline const std::string kHome("\0G", 2);
inline const std::string kEnd("\0O", 2);
}  // namespace keys

class Console {
 public:
  virtual ~Console() = default;
  virtual ScreenModel& Screen() = 0;
  // Draws the model on the terminal if it changed (nothing when headless).
  virtual void Refresh() = 0;
  // One key without waiting: "" when none, one character, or NUL + scan letter for arrows.
  virtual std::string ReadKey() = 0;
  // Readable when a key may be waiting; -1 when there is no keyboard.
  virtual int InputFd() const = 0;
  // Gives the terminal to another program and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void Bell() = 0;
  virtual bool Headless() const = 0;
};

// The terminal console when stdin/stdout are a terminal and `headless` is false; otherwise the
// model alone (with no keyboard).
std::unique_ptr<Console> MakeConsole(bool headless);

}  // namespace tolvan
