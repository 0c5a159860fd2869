// The mailbox reader over arbitrary bytes: the whole part never runs past the data, and
// every mail read, written again, reads back as itself.
#include "data/mail_record.h"
#include "fuzz_input.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParsedMailbox box = ParseMailbox(AsText(data, size));
  Require(box.wholeBytes <= size, "the whole part lies inside the data");
  Require(box.raw.size() == box.mails.size(), "one stored form per mail");
  for (const MailRecord& mail : box.mails) {
    std::string bytes = FormatMailRecord(mail);
    ParsedMailbox again = ParseMailbox(bytes);
    Require(again.mails.size() == 1 && !again.damaged, "a written mail reads as one whole mail");
    const MailRecord& back = again.mails[0];
    std::string written = FormatMailRecord(back);
    Require(written == bytes, "a mail written twice is written the same");
  }
  return 0;
}
