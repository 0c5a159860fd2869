#pragma once
// What downloads and uploads share: the lines before a transfer, running a protocol program
// over the caller's line, the minutes a transfer took and the caller's counters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "node/node.h"

namespace tolvan {

struct ReadyText {
  enum Kind { Download, Batch, Upload } kind = Download;
  std::vector<std::string> names;  // the file, or the three batch slots
};

// The ready lines; returns the transfer start, "hh:mm:ss".
std::string ShowReadyMessages(Node& node, const ReadyText& text);

// Whole minutes from one time of day to another: 1 within one minute, across midnight when
// the end is earlier.
int MinutesBetween(std::string_view start, std::string_view end);

// Runs a protocol program with the caller's line as its standard input and output. True
// only when it reports success. A transfer that stands still for transferIdleSeconds is
// ended and fails. A caller who hung up meanwhile ends the call here.
bool RunTransfer(Node& node, const std::vector<std::string>& argv);

// Adds to the caller's counters and rewrites the extension under its lock.
void CreditDownload(Node& node, int files, int64_t bytes);
void CreditUpload(Node& node, int64_t bytes);

}  // namespace tolvan
