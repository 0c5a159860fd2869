#pragma once
// Drives a program on a terminal of its own for end-to-end tests of the local console: a
// detached session on a private tmux server, keys sent by tmux name, the screen read back.
#include <string>
#include <vector>

namespace tolvan::test {

struct TmuxOptions {
  std::string workDir = ".";
  std::vector<std::string> env;  // extra "NAME=value" entries for the program
  int cols = 80;
  int rows = 25;
  std::string term = "xterm-256color";
};

class TmuxDriver {
 public:
  // Starts `argv` (no shell) in the session; the pane stays after the program ends, so its
  // last screen and exit status can still be read.
  TmuxDriver(const std::vector<std::string>& argv, const TmuxOptions& options = {});
  ~TmuxDriver();
  TmuxDriver(const TmuxDriver&) = delete;
  TmuxDriver& operator=(const TmuxDriver&) = delete;

  // Whether a tmux client is installed.
  static bool Available();
  bool Started() const { return started_; }

  void SendKeys(const std::string& keyName);  // a tmux key name: F1, Up, Enter, Escape, BSpace
  void SendText(const std::string& text);     // typed literally
  // The screen as UTF-8 text, one line per row; with `colours`, with the SGR codes tmux keeps.
  std::string Capture(bool colours = false);
  // Captures every 50 ms until `text` shows or `timeoutMs` has passed.
  bool WaitFor(const std::string& text, int timeoutMs = 5000);
  void Resize(int cols, int rows);
  // True once the program has ended; `status` gets its exit status.
  bool Exited(int* status = nullptr);
  void Kill();

 private:
  std::string Tmux(std::vector<std::string> args, int* status = nullptr);
  std::string socket_;
  bool started_ = false;
  bool killed_ = false;
};

}  // namespace tolvan::test
