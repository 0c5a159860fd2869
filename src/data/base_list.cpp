/*
 * Turns bases.dat into records and back, and answers lookups and level checks on them. Each lookup
 * reads the file again, so it keeps no list that could go stale. Edits go through ChangeBaseList,
 * which reads, changes and replaces the file under one lock. Numeric fields stay as text and are
 * converted only when compared or asked for.
 */
#include "data/base_list.h"

#include "os/files.h"

namespace tolvan {

namespace {

// Must match the number and order of fields in ParseBaseList and BaseListBytes.
constexpr int kBaseLines = 6;

int WholeNumber(const std::string& text) {
  return static_cast<int>(ParseNumber(text));
}

}  // namespace

std::vector<MessageBase> ParseBaseList(std::string_view data) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = data.size();
    lines.emplace_back(data.substr(pos, end - pos));
    pos = end + 1;
    // CR LF is one line break. Counting it as two would put an empty line after every field and
    // misalign the records.
    if (end < data.size() && data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  }
  std::vector<MessageBase> bases;
  size_t i = 0;
  for (;;) {
    while (i < lines.size() && lines[i].empty()) ++i;
    // With 8 lines, the second round starts at i = 6, and 12 > 8 ends the loop. Empty lines inside
    // the six are kept as empty fields.
    if (i + kBaseLines > lines.size()) break;
    bases.push_back(
        {lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4], lines[i + 5]});
    i += kBaseLines;
  }
  return bases;
}

std::string BaseListBytes(const std::vector<MessageBase>& bases) {
  std::vector<std::string> lines;
  for (const MessageBase& b : bases)
    lines.insert(lines.end(), {b.baseNumber, b.baseName, b.fileStem, b.requiredLevel,
                               b.maxMessages, b.originLine});
  return CrLfLines(lines);
}

void ChangeBaseList(const BoardFiles& node,
                    const std::function<void(std::vector<MessageBase>&)>& change) {
  const std::string path = BaseListPath(node);
  FileLock lock(path);
  std::vector<MessageBase> bases = ParseBaseList(ReadFile(path));
  // If the read or the change throws, the write below is not reached.
  change(bases);
  WriteFileAtomic(path, BaseListBytes(bases));
}

std::string BaseListPath(const BoardFiles& node) {
  return node.WorkPath("bases.dat");
}

std::optional<std::vector<MessageBase>> ReadBaseList(const BoardFiles& node) {
  std::string path = BaseListPath(node);
  if (!FileExists(path)) return std::nullopt;
  // The file can disappear after the check above; a failed read then looks the same as a missing
  // file.
  try {
    return ParseBaseList(ReadFile(path));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<MessageBase> FindMessageBase(const BoardFiles& node, int number) {
  if (auto bases = ReadBaseList(node))
    for (const MessageBase& base : *bases)
      if (WholeNumber(base.baseNumber) == number) return base;
  return std::nullopt;
}

// Compares text, so "07" does not find a base whose line is "7".
std::optional<MessageBase> FindMessageBase(const BoardFiles& node, const std::string& typed) {
  if (auto bases = ReadBaseList(node))
    for (const MessageBase& base : *bases)
      if (base.baseNumber == typed) return base;
  return std::nullopt;
}

int BaseNumberOf(const MessageBase& base) {
  return WholeNumber(base.baseNumber);
}
int RequiredLevelOf(const MessageBase& base) {
  return WholeNumber(base.requiredLevel);
}
int MaxMessagesOf(const MessageBase& base) {
  return WholeNumber(base.maxMessages);
}

bool MayEnter(int securityLevel, const MessageBase& base) {
  return securityLevel >= RequiredLevelOf(base);
}

}  // namespace tolvan
