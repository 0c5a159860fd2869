#pragma once
// The message file's record form, as pure functions over bytes: seven header lines, the text
// up to the first 0xA7 byte, and the rest of the terminator's line. No file access here, so
// the reader, the purge, the tests and the benchmarks all parse the same way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

// The byte that ends every message, mail and file record (CP437 masculine ordinal).
inline constexpr char kRecordEnd = static_cast<char>(0xA7);
// What a typed 0xA7 becomes in a composed text: the degree sign looks alike and ends nothing.
inline constexpr char kRecordEndStandIn = static_cast<char>(0xF8);

struct MessageRecord {
  std::string numberLine;  // line 1 as stored (" 12 ")
  std::string from;
  std::string to;
  std::string authorNote;  // stored, never shown
  std::string title;
  std::string date;  // mm-dd-yyyy
  std::string time;  // hh:mm:ss
  std::string text;  // every byte up to the terminator: the composed text and its final CR LF
};

inline constexpr int kMessageHeaderLines = 7;
inline constexpr int kMailHeaderLines = 5;  // from, note, title, date, time

// The form every record of these files shares: whole header lines, then the text up to the
// record mark. Mail records are this form with kMailHeaderLines.
struct TextRecord {
  std::vector<std::string> header;
  std::string text;  // every byte up to the mark
};

// The header lines, `text` followed by CR LF, and the terminator line.
std::string FormatTextRecord(const std::vector<std::string>& header, std::string_view text);

enum class ParseResult { Ok, End, Damaged };

// Parses the record that starts at `pos` (empty lines before it are skipped).
// Ok: `record` filled, `pos` moved past its terminator line. End: only empty lines were left.
// Damaged: the header is cut short or the terminator is missing; `pos` is left at the end.
ParseResult ParseTextRecord(std::string_view data, size_t& pos, int headerLines,
                            TextRecord& record);

// Where one record lies in the file's bytes.
struct RecordSpan {
  size_t start = 0;  // its number line
  size_t end = 0;    // just after its terminator line
};

// The bytes of one record: number in number-field form, the header lines, `text` followed by
// CR LF, and the terminator line. `text` is the composition without its final line end.
std::string FormatMessageRecord(int number, const MessageRecord& header, std::string_view text);

// ParseTextRecord for a message record.
ParseResult ParseMessageRecord(std::string_view data, size_t& pos, MessageRecord& record);

// A message record's fields as views into the file's bytes, for a reader that only passes
// them on (the echomail scan): the same fields ParseMessageRecord gives, without a copy.
struct MessageRecordView {
  std::string_view numberLine, from, to, authorNote, title, date, time, text;
};
ParseResult ParseMessageRecordView(std::string_view data, size_t& pos, MessageRecordView& record);

// Every whole record of a message file in order. `damagedAt` gets the offset where a damaged
// tail starts (nothing after it is a record), or stays empty when the file is sound.
std::vector<RecordSpan> IndexRecords(std::string_view data,
                                     std::optional<size_t>* damagedAt = nullptr);

// The date of the last record, found from the end of the bytes without reading the rest;
// empty when there is no sound last record to be found that way.
std::string LastRecordDate(std::string_view tail, bool tailIsWholeFile);

// The number of the last record, found from the end of the bytes the same way.
std::optional<int> LastRecordNumber(std::string_view tail, bool tailIsWholeFile);

// A date "mm-dd-yyyy" as the number yyyymmdd, for comparing dates; 0 for a short text.
int DateKey(std::string_view date);

// The bytes of the file less its first record, the others renumbered from 1. `records` are
// the spans IndexRecords gave; a damaged tail is dropped.
std::string WithoutFirstRecord(std::string_view data, const std::vector<RecordSpan>& records);

// Replaces typed bytes that would end a record early.
std::string KeepRecordEndOut(std::string_view text);

// One field of a line-based record file (file lists, bulletins, the BBS list), which is one
// line: CR and LF become blanks (either would start the next field) and 0xA7 its stand-in
// (a line that is only the mark would end the record).
std::string RecordField(std::string_view text);
// A typed header line (addressee, title) as stored: no record mark, and no control bytes
// that would act on every later reader's terminal.
std::string CleanHeaderField(std::string_view typed);

}  // namespace tolvan
