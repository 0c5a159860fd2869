#pragma once
// An area's list file: seven-line records (name, description, size, uploader, date, time,
// the 0xA7 mark), only ever appended to.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/board_files.h"

namespace tolvan {

inline constexpr std::string_view kRecordMark = "\xA7";

struct FileRecord {
  std::string fileName;
  std::string description;
  std::string size;  // number text as stored (" 1234")
  std::string uploader;
  std::string dateAdded;  // mm-dd-yyyy
  std::string timeAdded;  // hh:mm:ss
};

struct FileList {
  std::vector<FileRecord> records;
  bool damaged = false;   // a record cut short or without its mark; reading stopped there
  size_t wholeBytes = 0;  // length of the part made of whole records
};

// Empty lines where a record's first line is expected are skipped.
FileList ParseFileList(std::string_view data);

// Reads the list as far as it is whole, with a node-log line when it is damaged; nothing
// when the file cannot be opened.
std::optional<FileList> ReadFileList(BoardFiles& node, const std::string& path);

// The seven lines of a record, CR LF ended.
std::string RecordBytes(const FileRecord& record);

// Appends a record under the list's lock. A list whose end is damaged is rewritten whole
// (its whole records and the new one) so that the new record can be read.
void AppendFileRecord(BoardFiles& node, const std::string& path, const FileRecord& record);

// Takes the record listed as `fileName` (letter case ignored) out of the list under its lock
// and rewrites the list whole with the other records; nothing (the file untouched) when the
// list does not hold the name.
std::optional<FileRecord> RemoveFileRecord(const std::string& path, const std::string& fileName);

int64_t RecordSize(const FileRecord& record);

// Calls `found` for every record of `data` whose name or description holds `keyword`,
// ignoring letter case, without building the other records.
void SearchFileList(std::string_view data, std::string_view keyword,
                    const std::function<void(const FileRecord&)>& found);

}  // namespace tolvan
