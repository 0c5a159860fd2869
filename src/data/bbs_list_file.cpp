/*
 * Reads the BBS list one three-line entry per call from a reader the caller holds, and adds
 * entries under a lock on the list's path.
 */
#include "data/bbs_list_file.h"

#include "data/message_record.h"

namespace tolvan {

std::string BbsListPath(const BoardFiles& node) {
  return node.HomePath("\\text\\bbslist.txt");
}

std::optional<BbsEntry> NextBbsEntry(LineReader& reader) {
  BbsEntry e;
  do {
    if (!reader.Next(e.number)) return std::nullopt;
  } while (e.number.empty());
  if (!reader.Next(e.software)) return std::nullopt;
  if (!reader.Next(e.information)) return std::nullopt;
  return e;
}

void AppendBbsEntry(const BoardFiles& node, const BbsEntry& entry) {
  const std::string path = BbsListPath(node);
  FileLock lock(path);
  std::string record = CrLfLines(
      {RecordField(entry.number), RecordField(entry.software), RecordField(entry.information)});
  // The length is tested first because back() needs a non-empty string. An unended last line would
  // otherwise run into the new number.
  if (FileLength(path) > 0) {
    const std::string old = ReadFile(path);
    if (old.back() != '\n' && old.back() != '\r') record = "\r\n" + record;
  }
  AppendRecord(path, record);
}

}  // namespace tolvan
