#include "modem/chat_status.h"

#include <exception>
#include <optional>

#include "os/files.h"

namespace tolvan {

namespace {

constexpr const char* kChatStatusFile = "\\data\\chatstat.dat";

// The first line, or nothing when the file is missing or empty.
std::optional<std::string> FirstLine(const std::string& path) {
  auto reader = LineReader::TryOpen(path);
  std::string line;
  if (!reader || !reader->Next(line)) return std::nullopt;
  return line;
}

void WriteWord(const std::string& path, const std::string& word) {
  WriteFileAtomic(path, word.empty() ? std::string() : CrLfLines({word}));
}

}  // namespace

void LoadSysopAvailable(Node& node) {
  const std::string path = node.HomePath(kChatStatusFile);
  // Without a lock (no data folder, a read-only board) the switch is still read; the
  // console must come up either way.
  std::optional<FileLock> lock;
  try {
    lock.emplace(path);
  } catch (const std::exception&) {
  }
  std::optional<std::string> word = FirstLine(path);
  if (!word) {
    // An unwritable file only costs the default; the console still comes up.
    try {
      WriteWord(path, "No");
    } catch (const std::exception&) {
    }
  }
  node.call.sysopAvailable = word == "Yes";
}

void ToggleSysopAvailable(Node& node) {
  const std::string path = node.HomePath(kChatStatusFile);
  FileLock lock(path);
  std::optional<std::string> word = FirstLine(path);
  if (!word)
    WriteWord(path, "No");
  else if (*word == "Yes")
    WriteWord(path, "No");
  else if (*word == "No")
    WriteWord(path, "Yes");
  else
    WriteWord(path, "");
}

}  // namespace tolvan
