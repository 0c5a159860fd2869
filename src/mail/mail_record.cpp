#include "mail/mail_record.h"

#include <optional>

namespace tolvan {

namespace {

// A line as the system's readers take it: it ends at CR (a following LF is skipped) or at a
// lone LF. Nothing when the bytes end before any line end.
std::optional<std::string> NextLine(std::string_view bytes, size_t& pos) {
  size_t end = bytes.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) return std::nullopt;
  std::string line(bytes.substr(pos, end - pos));
  pos = end + 1;
  if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  return line;
}

// Blank lines between records are no record. Returns false at the end of the bytes.
bool SkipBlankLines(std::string_view bytes, size_t& pos) {
  while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
  return pos < bytes.size();
}

// One record from `pos`; nothing (and `pos` unchanged) when it is not whole.
std::optional<MailRecord> ReadRecord(std::string_view bytes, size_t& pos) {
  size_t at = pos;
  MailRecord mail;
  for (std::string* field : {&mail.from, &mail.fromNote, &mail.title, &mail.date, &mail.time}) {
    auto line = NextLine(bytes, at);
    if (!line) return std::nullopt;
    *field = std::move(*line);
  }
  size_t end = bytes.find(kRecordEnd, at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view text = bytes.substr(at, end - at);
  // The line end written after the text (CR LF, or LF alone in files from elsewhere).
  if (text.ends_with("\r\n")) {
    text.remove_suffix(2);
  } else if (text.ends_with('\n') || text.ends_with('\r')) {
    text.remove_suffix(1);
  }
  mail.text = std::string(text);
  at = end + 1;
  // The rest of the terminator line.
  if (at < bytes.size() && bytes[at] == '\r') ++at;
  if (at < bytes.size() && bytes[at] == '\n') ++at;
  pos = at;
  return mail;
}

std::string HeaderLine(std::string_view value) {
  std::string line;
  for (char c : value)
    if (c != '\r' && c != '\n' && c != kRecordEnd) line += c;
  return line + "\r\n";
}

}  // namespace

ParsedMailbox ParseMailbox(std::string_view bytes) {
  ParsedMailbox box;
  size_t pos = 0;
  while (SkipBlankLines(bytes, pos)) {
    size_t start = pos;
    auto mail = ReadRecord(bytes, pos);
    if (!mail) {
      box.damaged = true;
      box.wholeBytes = start;
      return box;
    }
    box.mails.push_back(std::move(*mail));
    box.raw.emplace_back(bytes.substr(start, pos - start));
  }
  box.wholeBytes = bytes.size();
  return box;
}

std::string FormatMailRecord(const MailRecord& mail) {
  std::string record = HeaderLine(mail.from) + HeaderLine(mail.fromNote) + HeaderLine(mail.title) +
                       HeaderLine(mail.date) + HeaderLine(mail.time);
  for (char c : mail.text)
    if (c != kRecordEnd) record += c;
  record += "\r\n";
  record += kRecordEnd;
  record += "\r\n";
  return record;
}

}  // namespace tolvan
