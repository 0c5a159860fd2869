/*
 * Converts a user's six-line extension file to an ExtensionFile and back. Changes go through
 * ChangeExtensionFile, which holds the lock over the read, the caller's edit and the rewrite, so
 * that writers sharing the lock do not overwrite each other's counts; CreditUploadTo is one such
 * edit. ReadExtensionFile takes no lock.
 */
#include "data/extension_file.h"

#include "data/user_files.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr const char* kNewFileDate = "01-01-1980";

std::optional<ExtensionFile> ParseExtension(const std::string& path) {
  auto reader = LineReader::TryOpen(path);
  if (!reader) return std::nullopt;
  std::string lines[6];
  for (std::string& line : lines)
    if (!reader->Next(line)) return std::nullopt;
  // Filled by position: the order has to match both the struct's fields and the lines
  // ExtensionBytes writes.
  return ExtensionFile{lines[0],
                       ParseNumber(lines[1]),
                       ParseNumber(lines[2]),
                       ParseNumber(lines[3]),
                       ParseNumber(lines[4]),
                       RoundTo16(ParseNumber(lines[5]))};
}

}  // namespace

std::optional<ExtensionFile> ReadExtensionFile(const BoardFiles& node, int userNumber) {
  return ParseExtension(UserFilePath(node, userNumber, ".ext"));
}

std::string ExtensionBytes(const ExtensionFile& ext) {
  return CrLfLines({ext.lastCallDate, SingleField(ext.uploadFiles), SingleField(ext.downloadFiles),
                    SingleField(ext.uploadBytes), SingleField(ext.downloadBytes),
                    NumberField(ext.minutesLeft)});
}

void ChangeExtensionFile(const BoardFiles& node, int userNumber,
                         const std::function<void(ExtensionFile&)>& change) {
  const std::string path = UserFilePath(node, userNumber, ".ext");
  FileLock lock(path);
  ExtensionFile fresh;
  fresh.lastCallDate = kNewFileDate;
  fresh.minutesLeft = node.config.dailyMinutes;
  // A file with fewer than six lines is treated like a missing one and starts again from zero
  // counters and the full daily minutes.
  ExtensionFile ext = ParseExtension(path).value_or(fresh);
  // If `change` throws, the write below is not reached and the file stays as it was.
  change(ext);
  WriteFileAtomic(path, ExtensionBytes(ext));
}

void CreditUploadTo(const BoardFiles& node, int userNumber, int64_t bytes) {
  ChangeExtensionFile(node, userNumber, [&](ExtensionFile& ext) {
    ext.uploadFiles += 1;
    ext.uploadBytes += static_cast<double>(bytes);
  });
}

}  // namespace tolvan
