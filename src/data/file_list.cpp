/*
 * Reads, searches and edits file lists whose records are six fields and a closing mark line.
 * RecordScan walks the bytes and stops at the first damaged record, since nothing after it can be
 * placed reliably; both ParseFileList and SearchFileList run on it. AppendFileRecord and
 * RemoveFileRecord hold the list's lock from the read to the write, while reading and searching
 * take none.
 */
#include "data/file_list.h"

#include <cctype>
#include <system_error>

#include "data/data_lines.h"
#include "data/message_record.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr int kRecordLines = 7;

// One record's lines as views into the data; false at the end or at a damaged record.
struct RecordScan {
  explicit RecordScan(std::string_view data) : lines(data) {}
  DataLines lines;
  // Views into the caller's bytes, which must outlive the scan; Record() makes the copies that may
  // be kept.
  std::string_view field[kRecordLines];
  bool damaged = false;

  bool Next() {
    std::string_view line;
    do {
      if (!lines.Next(line)) return false;
    } while (line.empty());
    field[0] = line;
    for (int i = 1; i < kRecordLines; ++i) {
      if (!lines.Next(field[i])) {
        damaged = true;
        return false;
      }
    }
    // The mark is what proves the record whole: a lost or extra line shifts the fields, and
    // something else then stands in seventh place.
    if (field[kRecordLines - 1] != kRecordMark) {
      damaged = true;
      return false;
    }
    return true;
  }

  // Meaningful only after Next() returned true; after a failure the fields may mix two records.
  FileRecord Record() const {
    return FileRecord{std::string(field[0]), std::string(field[1]), std::string(field[2]),
                      std::string(field[3]), std::string(field[4]), std::string(field[5])};
  }
};

// The inner cast matters because tolower is undefined for negative values, which a plain char
// above 127 can be.
unsigned char Lower(char c) {
  return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// `lowered` is the keyword in lower case.
bool HoldsIgnoringCase(std::string_view text, std::string_view lowered) {
  if (lowered.empty()) return true;
  if (text.size() < lowered.size()) return false;
  const unsigned char first = static_cast<unsigned char>(lowered[0]);
  // Written as a sum so that nothing goes below zero. For "txt" in "README.TXT", i runs from 0 to
  // 7 and matches at 7.
  for (size_t i = 0; i + lowered.size() <= text.size(); ++i) {
    if (Lower(text[i]) != first) continue;
    size_t j = 1;
    while (j < lowered.size() && Lower(text[i + j]) == static_cast<unsigned char>(lowered[j])) ++j;
    if (j == lowered.size()) return true;
  }
  return false;
}

}  // namespace

FileList ParseFileList(std::string_view data) {
  FileList list;
  RecordScan scan(data);
  while (scan.Next()) {
    list.records.push_back(scan.Record());
    // Moved on only after a whole record, so with damage it marks where the good part ends and
    // AppendFileRecord can cut there.
    list.wholeBytes = scan.lines.Offset();
  }
  list.damaged = scan.damaged;
  // Empty lines after the last record are harmless and count as whole, so an append need not
  // rewrite the file.
  if (!list.damaged) list.wholeBytes = data.size();
  return list;
}

std::optional<FileList> ReadFileList(BoardFiles& node, const std::string& path) {
  std::string data;
  try {
    data = ReadFile(path);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  FileList list = ParseFileList(data);
  if (list.damaged)
    node.WriteLog("[**] File List " + path + " Is Damaged - Read " +
                  std::to_string(list.records.size()) + " Whole Records [**]");
  return list;
}

std::string RecordBytes(const FileRecord& r) {
  return CrLfLines({RecordField(r.fileName), RecordField(r.description), RecordField(r.size),
                    RecordField(r.uploader), RecordField(r.dateAdded), RecordField(r.timeAdded),
                    std::string(kRecordMark)});
}

void AppendFileRecord(BoardFiles& node, const std::string& path, const FileRecord& record) {
  FileLock lock(path);
  std::string data;
  if (FileExists(path)) data = ReadFile(path);
  FileList list = ParseFileList(data);
  std::string whole = data.substr(0, list.wholeBytes);
  // An editor may have left the last mark without a line end; appending straight on would join the
  // new file name to it.
  bool lineEnded = whole.empty() || whole.back() == '\n' || whole.back() == '\r';
  // The usual case adds to the end only. Otherwise the file is replaced: with damage after two
  // whole records, the new file holds three.
  if (!list.damaged && lineEnded) {
    AppendRecord(path, RecordBytes(record));
    return;
  }
  // Text after the last whole record would swallow the new one: keep the whole records only.
  if (list.damaged)
    node.WriteLog("[**] File List " + path + " Was Damaged - Rewritten With " +
                  std::to_string(list.records.size() + 1) + " Whole Records [**]");
  if (!lineEnded) whole += "\r\n";
  WriteFileAtomic(path, whole + RecordBytes(record));
}

std::optional<FileRecord> RemoveFileRecord(const std::string& path, const std::string& fileName) {
  FileLock lock(path);
  std::optional<std::string> data = TryReadFile(path);
  if (!data) return std::nullopt;
  std::optional<FileRecord> removed;
  std::string kept;
  // Only the first record of that name goes; later duplicates stay. The file is rebuilt from whole
  // records, so a damaged tail does not survive a removal.
  for (const FileRecord& record : ParseFileList(*data).records) {
    if (!removed && ToUpper(record.fileName) == ToUpper(fileName))
      removed = record;
    else
      kept += RecordBytes(record);
  }
  // With no match the file is not touched.
  if (removed) WriteFileAtomic(path, kept);
  return removed;
}

int64_t RecordSize(const FileRecord& record) {
  return static_cast<int64_t>(ParseNumber(record.size));
}

void SearchFileList(std::string_view data, std::string_view keyword,
                    const std::function<void(const FileRecord&)>& found) {
  std::string lowered;
  for (char c : keyword) lowered += static_cast<char>(Lower(c));
  // Matches are handed over as the scan meets them, and a damaged record ends the search without a
  // report. Name and description are tested as views, so only hits are copied.
  RecordScan scan(data);
  while (scan.Next()) {
    if (HoldsIgnoringCase(scan.field[0], lowered) || HoldsIgnoringCase(scan.field[1], lowered))
      found(scan.Record());
  }
}

}  // namespace tolvan
