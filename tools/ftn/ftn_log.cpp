#include "ftn/ftn_log.h"

#include <cstdio>

#include "os/files.h"
#include "os/log_stamp.h"
#include "text/log_text.h"

namespace ftn {

namespace {

// Names and subjects from the network reach the log: no byte of theirs may end the line or
// act on the terminal of whoever reads it. Control bytes are shown visibly ("^["), and
// bytes above ASCII, whose meaning depends on a charset the log does not have, as '?'.
std::string Printable(std::string_view text) {
  std::string out = tolvan::VisibleControls(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return out;
}

}  // namespace

void FtnLog::Write(std::string_view what, std::string_view text) {
  const std::string line =
      tolvan::LogStamp(clock_) + " " + std::string(what) + ": " + Printable(text);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  tolvan::AppendRecord(path_, line + "\n");
}

}  // namespace ftn
