#pragma once
// One mail on the caller's screen: the header box (or plain header lines) and the text with
// its colour codes, paged every 19 lines; Space from either side stops the text. A netmail
// also shows the address it came from.
#include <string>

#include "data/mail_record.h"
#include "node/node.h"

namespace tolvan {

// What the reply and its quote need of the mail last shown.
struct ShownMail {
  std::string from;
  std::string fromNote;  // a netmail's "FTN <address> <msgid>", for the reply
  std::string title;
  std::string rawText;  // the text as stored, NUL bytes turned into spaces
  bool hasQuoteBox = false;
};

ShownMail ShowMail(Node& node, const MailRecord& mail);

}  // namespace tolvan
