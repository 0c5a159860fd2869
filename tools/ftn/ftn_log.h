#pragma once
// ftn.log in the board's home: one line per event, "2026-12-25T18:05:09 toss: ...", so that
// grep and the usual log tools read it. Each line is one append; bytes outside printable
// ASCII show as '?'.
#include <string>
#include <string_view>

#include "os/clock.h"

namespace ftn {

class FtnLog {
 public:
  // `echo`: each line is also shown on standard error.
  FtnLog(std::string path, tolvan::Clock& clock, bool echo = true)
      : path_(std::move(path)), clock_(clock), echo_(echo) {}
  void Write(std::string_view what, std::string_view text);

 private:
  std::string path_;
  tolvan::Clock& clock_;
  bool echo_;
};

}  // namespace ftn
