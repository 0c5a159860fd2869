#pragma once
// The mailbox file format, <home>\user\<n>.eml: records of five header lines (from, the
// sender's note, title, date, time), the text, and a line holding the record mark 0xA7 — the
// record form the message files share (data/message_record.h). Pure bytes in, records out
// and back; the files themselves are handled in mailbox.h.
#include <string>
#include <string_view>
#include <vector>

#include "data/message_record.h"

namespace tolvan {

struct MailRecord {
  std::string from;
  std::string fromNote;  // stored, never shown
  std::string title;
  std::string date;  // "mm-dd-yyyy"
  std::string time;  // "hh:mm:ss"
  std::string text;  // CR LF between lines, without the CR LF that ends the text
};

struct ParsedMailbox {
  std::vector<MailRecord> mails;
  std::vector<std::string> raw;  // each mail's bytes as stored, for the delete
  bool damaged = false;          // the bytes after the last whole record are no whole record
  size_t wholeBytes = 0;         // the length of the whole records (and blank lines after them)
};

// Reads records as far as they are whole: a record cut short (no terminator, too few header
// lines) ends the reading and marks the mailbox damaged.
ParsedMailbox ParseMailbox(std::string_view bytes);

// The record as it is appended. Header lines lose control bytes and the text its record
// marks (as the editors store them), so every record reads back as it was written.
std::string FormatMailRecord(const MailRecord& mail);

}  // namespace tolvan
