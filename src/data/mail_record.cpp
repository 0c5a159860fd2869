#include "data/mail_record.h"

namespace tolvan {

namespace {

// The line end written after the text (CR LF, or LF alone in files from elsewhere).
std::string WithoutFinalLineEnd(std::string text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n') || text.ends_with('\r')) {
    text.pop_back();
  }
  return text;
}

MailRecord FromTextRecord(TextRecord&& record) {
  std::vector<std::string>& h = record.header;
  return {std::move(h[0]), std::move(h[1]), std::move(h[2]),
          std::move(h[3]), std::move(h[4]), WithoutFinalLineEnd(std::move(record.text))};
}

}  // namespace

ParsedMailbox ParseMailbox(std::string_view bytes) {
  ParsedMailbox box;
  size_t pos = 0;
  for (;;) {
    const size_t start = pos;
    TextRecord record;
    switch (ParseTextRecord(bytes, pos, kMailHeaderLines, record)) {
      case ParseResult::Ok:
        box.mails.push_back(FromTextRecord(std::move(record)));
        box.raw.emplace_back(bytes.substr(start, pos - start));
        break;
      case ParseResult::End:
        box.wholeBytes = bytes.size();
        return box;
      case ParseResult::Damaged:
        box.damaged = true;
        box.wholeBytes = start;
        return box;
    }
  }
}

// Readers skip empty lines before a record, so a record may not start with one: a sender
// whose name is empty once cleaned would shift every field of the mail into the next.
constexpr const char* kNoSender = "[Unknown]";

std::string FormatMailRecord(const MailRecord& mail) {
  std::string from = CleanHeaderField(mail.from);
  if (from.empty()) from = kNoSender;
  return FormatTextRecord({from, CleanHeaderField(mail.fromNote), CleanHeaderField(mail.title),
                           CleanHeaderField(mail.date), CleanHeaderField(mail.time)},
                          KeepRecordEndOut(mail.text));
}

}  // namespace tolvan
