/*
 * Keeps the bulletin list as groups of three lines in one text file and turns the paths stored
 * there into files on disk. Records are told apart by position alone, so a change must leave the
 * following records starting at a multiple of three lines. Nothing is cached: a lookup reads the
 * whole list again. AddBulletin and RemoveBulletin hold the file's lock from the read to the
 * atomic rewrite, while lookups take no lock.
 */
#include "data/bulletin_list.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "data/message_record.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr size_t kRecordLines = 3;
constexpr size_t kMaxFileName = 12;

// Every line of the list; a missing list has none.
std::vector<std::string> ListLines(const BoardFiles& node) {
  auto reader = LineReader::TryOpen(BulletinListPath(node));
  return reader ? reader->RemainingLines() : std::vector<std::string>{};
}

// The index of the first line of the record numbered `number`; npos when none.
size_t RecordStart(const std::vector<std::string>& lines, std::string_view number) {
  // Stepping by whole records keeps a path or description that happens to equal the number from
  // matching.
  for (size_t at = 0; at < lines.size(); at += kRecordLines)
    if (lines[at] == number) return at;
  return std::string::npos;
}

// Resolves links and ".." in the part of the path that exists and tidies the rest by text, so a
// file not yet created can be checked too.
std::string Normal(const std::string& path) {
  return std::filesystem::weakly_canonical(std::filesystem::absolute(path)).string();
}

}  // namespace

std::string BulletinListPath(const BoardFiles& node) {
  return node.HomePath("\\bulls.dat");
}

std::vector<Bulletin> ReadBulletins(const BoardFiles& node) {
  const std::vector<std::string> lines = ListLines(node);
  std::vector<Bulletin> all;
  for (size_t at = 0; at < lines.size(); at += kRecordLines) {
    Bulletin b;
    b.number = lines[at];
    if (at + 1 < lines.size()) b.path = lines[at + 1];
    if (at + 2 < lines.size()) b.description = lines[at + 2];
    all.push_back(b);
  }
  return all;
}

std::optional<Bulletin> FindBulletin(const BoardFiles& node, std::string_view selection) {
  for (Bulletin& b : ReadBulletins(node))
    if (b.number == selection) return b;
  return std::nullopt;
}

std::string BulletinFilePath(const BoardFiles& node, const Bulletin& bulletin) {
  if (bulletin.path.empty()) return "";
  if (bulletin.path[0] == '/') return bulletin.path;
  return node.WorkPath(bulletin.path);
}

// "NEWS-1.TXT" passes; "A.B.C" and "NOTES." do not. Slashes and backslashes are refused like other
// punctuation, so an accepted name cannot point outside the text folder.
bool IsBulletinFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileName || name[0] == '.') return false;
  int dots = 0;
  for (char c : name) {
    if (c == '.') {
      ++dots;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return dots <= 1 && name.back() != '.';
}

std::string BulletinTextPath(const BoardFiles& node, const std::string& name) {
  return node.HomePath("\\text\\" + name);
}

bool InTextFolder(const BoardFiles& node, const std::string& path) {
  if (path.empty()) return false;
  // The slash at the end keeps a neighbour such as "text2" from passing as "text".
  const std::string folder = Normal(node.HomePath("\\text")) + "/";
  const std::string file = Normal(path);
  return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0;
}

std::string StoredBulletinPath(const BoardFiles& node, const std::string& path) {
  // With a working directory of /bbs, /bbs/text/NEWS.TXT is stored as text/NEWS.TXT. A file
  // elsewhere would start with ".." and is stored as an absolute path instead, which
  // BulletinFilePath returns unchanged.
  const std::filesystem::path relative =
      std::filesystem::path(Normal(path)).lexically_relative(Normal(node.workDir));
  if (relative.empty() || *relative.begin() == "..") return Normal(path);
  return relative.string();
}

bool AddBulletin(const BoardFiles& node, const Bulletin& bulletin) {
  const std::string path = BulletinListPath(node);
  FileLock lock(path);
  std::vector<std::string> lines = ListLines(node);
  if (RecordStart(lines, bulletin.number) != std::string::npos) return false;
  // A list the sysop edited may lack its last line end or stop inside a record; the new
  // record still starts on a record boundary of its own.
  while (lines.size() % kRecordLines != 0) lines.push_back("");
  lines.insert(lines.end(), {RecordField(bulletin.number), RecordField(bulletin.path),
                             RecordField(bulletin.description)});
  WriteFileAtomic(path, CrLfLines(lines));
  return true;
}

bool RemoveBulletin(const BoardFiles& node, std::string_view number) {
  const std::string path = BulletinListPath(node);
  FileLock lock(path);
  std::vector<std::string> lines = ListLines(node);
  const size_t at = RecordStart(lines, number);
  if (at == std::string::npos) return false;
  // The last record may be short: in a list of 5 lines, the one starting at 3 ends at 5, not 6.
  const size_t end = std::min(at + kRecordLines, lines.size());
  lines.erase(lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(end));
  WriteFileAtomic(path, CrLfLines(lines));
  return true;
}

}  // namespace tolvan
