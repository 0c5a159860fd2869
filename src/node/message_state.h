#pragma once
// The message part of the call's state: the current base and the message being composed.
// The editors, the posting flow and the mail all work on it.
#include <string>

namespace tolvan {

// One record of bases.dat.
struct MessageBase {
  std::string baseNumber;
  std::string baseName;
  std::string fileStem;
  std::string requiredLevel;
  std::string maxMessages;
  std::string originLine;  // "Yes": saved messages get the origin line
};

struct MessageState {
  int currentBaseNumber = 0;
  MessageBase currentBase;
  int messageCount = 0;
  std::string messageCountText;  // number-text form (" 12")

  std::string composeTo;
  std::string composeTitle;
  std::string composeText;  // CR LF between lines
  bool composeAborted = false;
  bool textComposed = false;
  bool indexBumpPending = false;
  bool newScanActive = false;
  bool pastLastBase = false;  // a step up found no further base (ends the new-scan)
};

}  // namespace tolvan
