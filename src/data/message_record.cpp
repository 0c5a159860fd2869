#include "data/message_record.h"

#include <algorithm>
#include <cstring>

#include "os/files.h"

namespace tolvan {

namespace {

constexpr size_t kDateLength = 10;  // mm-dd-yyyy

// The line at `pos` the way the system's data files are read: it ends at CR (a following LF
// is skipped) or at a lone LF. False when `pos` is already at the end.
bool NextLine(std::string_view data, size_t& pos, std::string_view& line) {
  if (pos >= data.size()) return false;
  const char* from = data.data() + pos;
  size_t left = data.size() - pos;
  const void* cr = std::memchr(from, '\r', left);
  size_t upTo = cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : left;
  const void* lf = std::memchr(from, '\n', upTo);
  if (lf) upTo = static_cast<size_t>(static_cast<const char*>(lf) - from);
  line = data.substr(pos, upTo);
  size_t end = pos + upTo;
  if (end == data.size()) {
    pos = end;
    return true;
  }
  pos = end + 1;
  if (data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  return true;
}

// Skips empty lines; false when nothing but empty lines is left. `pos` is then at the start
// of the first non-empty line.
bool SkipEmptyLines(std::string_view data, size_t& pos) {
  while (pos < data.size()) {
    size_t at = pos;
    std::string_view line;
    NextLine(data, pos, line);
    if (!line.empty()) {
      pos = at;
      return true;
    }
  }
  return false;
}

// From the first header line at `pos`: the header and the text. Returns the offset just after
// the terminator's line, or npos when the record is cut short.
size_t ParseFrom(std::string_view data, size_t pos, int headerLines, TextRecord* record) {
  if (record) record->header.clear();
  for (int i = 0; i < headerLines; ++i) {
    std::string_view line;
    if (!NextLine(data, pos, line)) return std::string_view::npos;
    if (record) record->header.emplace_back(line);
  }
  size_t end = data.find(kRecordEnd, pos);
  if (end == std::string_view::npos) return std::string_view::npos;
  if (record) record->text.assign(data.substr(pos, end - pos));
  size_t after = end + 1;
  // What follows the terminator on its line belongs to it, not to the next record.
  std::string_view rest;
  NextLine(data, after, rest);
  return after;
}

bool LooksLikeDate(std::string_view date) {
  if (date.size() != kDateLength || date[2] != '-' || date[5] != '-') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (date[i] < '0' || date[i] > '9') return false;
  return true;
}

// True when the 0xA7 at `at` stands alone on its line, as a terminator line does.
bool IsTerminatorLine(std::string_view data, size_t at) {
  bool startsLine = at == 0 || data[at - 1] == '\n' || data[at - 1] == '\r';
  bool endsLine = at + 1 == data.size() || data[at + 1] == '\r' || data[at + 1] == '\n';
  return startsLine && endsLine;
}

}  // namespace

std::string FormatTextRecord(const std::vector<std::string>& header, std::string_view text) {
  std::string out = CrLfLines(header);
  out.append(text);
  out += "\r\n";
  out += kRecordEnd;
  out += "\r\n";
  return out;
}

ParseResult ParseTextRecord(std::string_view data, size_t& pos, int headerLines,
                            TextRecord& record) {
  if (!SkipEmptyLines(data, pos)) {
    pos = data.size();
    return ParseResult::End;
  }
  size_t after = ParseFrom(data, pos, headerLines, &record);
  if (after == std::string_view::npos) {
    pos = data.size();
    return ParseResult::Damaged;
  }
  pos = after;
  return ParseResult::Ok;
}

std::string FormatMessageRecord(int number, const MessageRecord& header, std::string_view text) {
  return FormatTextRecord({NumberField(number), header.from, header.to, header.authorNote,
                           header.title, header.date, header.time},
                          text);
}

ParseResult ParseMessageRecord(std::string_view data, size_t& pos, MessageRecord& record) {
  TextRecord raw;
  ParseResult result = ParseTextRecord(data, pos, kMessageHeaderLines, raw);
  if (result != ParseResult::Ok) return result;
  std::string* fields[] = {&record.numberLine, &record.from, &record.to,  &record.authorNote,
                           &record.title,      &record.date, &record.time};
  for (int i = 0; i < kMessageHeaderLines; ++i) *fields[i] = std::move(raw.header[i]);
  record.text = std::move(raw.text);
  return result;
}

ParseResult ParseMessageRecordView(std::string_view data, size_t& pos, MessageRecordView& record) {
  if (!SkipEmptyLines(data, pos)) {
    pos = data.size();
    return ParseResult::End;
  }
  std::string_view* fields[] = {&record.numberLine, &record.from, &record.to,  &record.authorNote,
                                &record.title,      &record.date, &record.time};
  for (std::string_view* field : fields) {
    if (!NextLine(data, pos, *field)) {
      pos = data.size();
      return ParseResult::Damaged;
    }
  }
  size_t end = data.find(kRecordEnd, pos);
  if (end == std::string_view::npos) {
    pos = data.size();
    return ParseResult::Damaged;
  }
  record.text = data.substr(pos, end - pos);
  pos = end + 1;
  std::string_view rest;
  NextLine(data, pos, rest);
  return ParseResult::Ok;
}

std::vector<RecordSpan> IndexRecords(std::string_view data, std::optional<size_t>* damagedAt) {
  std::vector<RecordSpan> spans;
  size_t pos = 0;
  while (SkipEmptyLines(data, pos)) {
    size_t after = ParseFrom(data, pos, kMessageHeaderLines, nullptr);
    if (after == std::string_view::npos) {
      if (damagedAt) *damagedAt = pos;
      break;
    }
    spans.push_back({pos, after});
    pos = after;
  }
  return spans;
}

// The last record mark before `before`, or npos.
size_t MarkBefore(std::string_view data, size_t before) {
  const void* at = ::memrchr(data.data(), kRecordEnd, before);
  return at ? static_cast<size_t>(static_cast<const char*>(at) - data.data())
            : std::string_view::npos;
}

namespace {

// Where the last whole record of `tail` starts (its first non-empty line); npos when the tail
// does not show it.
size_t LastRecordStart(std::string_view tail, bool tailIsWholeFile) {
  size_t last = MarkBefore(tail, tail.size());
  if (last == std::string_view::npos || !IsTerminatorLine(tail, last)) return std::string_view::npos;
  // The terminator line before it ends the record before the last one.
  size_t start = 0;
  size_t before = last;
  for (;;) {
    before = MarkBefore(tail, before);
    if (before == std::string_view::npos) {
      if (!tailIsWholeFile) return std::string_view::npos;
      break;
    }
    if (IsTerminatorLine(tail, before)) {
      start = before;
      std::string_view rest;
      NextLine(tail, start, rest);
      break;
    }
  }
  if (!SkipEmptyLines(tail, start)) return std::string_view::npos;
  return start;
}

bool IsNumberLine(std::string_view line) {
  return line.find_first_of("0123456789") != std::string_view::npos &&
         line.find_first_not_of(" 0123456789") == std::string_view::npos;
}

}  // namespace

std::string LastRecordDate(std::string_view tail, bool tailIsWholeFile) {
  size_t start = LastRecordStart(tail, tailIsWholeFile);
  if (start == std::string_view::npos) return "";
  std::string_view line;
  for (int i = 0; i < 6; ++i)
    if (!NextLine(tail, start, line)) return "";
  return LooksLikeDate(line) ? std::string(line) : "";
}

std::optional<int> LastRecordNumber(std::string_view tail, bool tailIsWholeFile) {
  size_t start = LastRecordStart(tail, tailIsWholeFile);
  std::string_view line;
  if (start == std::string_view::npos || !NextLine(tail, start, line) || !IsNumberLine(line))
    return std::nullopt;
  return static_cast<int>(ParseNumber(line));
}

int DateKey(std::string_view date) {
  if (date.size() < kDateLength) return 0;
  auto number = [](std::string_view digits) { return static_cast<int>(ParseNumber(digits)); };
  return number(date.substr(date.size() - 4)) * 10000 + number(date.substr(0, 2)) * 100 +
         number(date.substr(3, 2));
}

std::string WithoutFirstRecord(std::string_view data, const std::vector<RecordSpan>& records) {
  std::string out;
  out.reserve(data.size());
  for (size_t i = 1; i < records.size(); ++i) {
    size_t body = records[i].start;
    std::string_view numberLine;
    NextLine(data, body, numberLine);
    out += NumberField(static_cast<int64_t>(i));
    out += "\r\n";
    out.append(data.substr(body, records[i].end - body));
  }
  return out;
}

std::string KeepRecordEndOut(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), kRecordEnd, kRecordEndStandIn);
  return out;
}

std::string RecordField(std::string_view text) {
  std::string out = KeepRecordEndOut(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string CleanHeaderField(std::string_view typed) {
  std::string out;
  for (char c : KeepRecordEndOut(typed))
    if (static_cast<unsigned char>(c) >= ' ') out += c;
  return out;
}

}  // namespace tolvan
