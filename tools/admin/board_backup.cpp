#include "admin/board_backup.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "admin/admin_error.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace fs = std::filesystem;

namespace admin {

namespace {

struct Entry {
  std::string relative;
  mode_t mode = 0;
  bool directory = false;
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// node<n>.dat says who is on a node now: a restored board would show those callers online.
bool IsNodeStatus(const std::string& relative) {
  const std::string name = tolvan::ToLower(relative);
  return name.size() > 8 && name.rfind("node", 0) == 0 && EndsWith(name, ".dat") &&
         name.find('/') == std::string::npos &&
         name.find_first_not_of("0123456789", 4) == name.size() - 4;
}

// Locks, the temporary files of rewrites, uploads still arriving, the live calls' node
// files and door folders, and the archive itself stay out.
bool Skipped(const std::string& relative, const fs::path& archive, const fs::path& path) {
  std::error_code ec;
  if (fs::equivalent(path, archive, ec)) return true;
  const std::string name = path.filename().string();
  if (EndsWith(name, ".lck") || name.find(".tmp-") != std::string::npos ||
      name.rfind(".receiving-", 0) == 0)
    return true;
  if (IsNodeStatus(relative)) return true;
  const std::string lower = tolvan::ToLower(relative);
  return lower.rfind("node", 0) == 0 && lower.find('/') == std::string::npos &&
         fs::is_directory(path, ec) && lower.find_first_not_of("0123456789", 4) == std::string::npos;
}

std::vector<Entry> BoardEntries(const fs::path& dir, const fs::path& archive) {
  std::vector<Entry> entries;
  auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied);
  for (; it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), dir).generic_string();
    if (Skipped(relative, archive, it->path())) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))
      entries.push_back({relative, st.st_mode & 0777, S_ISDIR(st.st_mode)});
  }
  return entries;
}

// Files up to this size are read into memory as the backup passes them; larger ones (the
// areas' big uploads, which are never rewritten in place) are opened then and read while
// the archive is written.
constexpr uintmax_t kHeldBytes = 1 << 20;

struct Contents {
  std::map<std::string, std::string> bytes;
  std::map<std::string, FILE*> opened;  // handed to libzip, which closes them
  size_t locked = 0;
};

// Each lock is taken once, for all the files its writers change under it, and alone, so a
// node waiting for a second lock never waits for the backup.
void ReadUnderLocks(const fs::path& dir, const std::vector<Entry>& entries, Contents& contents) {
  std::map<std::string, std::vector<std::string>> byLock;
  for (const Entry& e : entries) {
    const std::string lock = e.directory ? "" : WritersLock(dir, e.relative);
    if (!lock.empty()) byLock[lock].push_back(e.relative);
  }
  for (const auto& [lock, files] : byLock) {
    tolvan::FileLock held((dir / lock).string());
    for (const std::string& file : files) {
      if (auto bytes = tolvan::TryReadFile((dir / file).string())) {
        contents.bytes[file] = *bytes;
        ++contents.locked;
      }
    }
  }
}

// The other files; one that is gone by now (a finished transfer's work file) is left out.
void ReadTheRest(const fs::path& dir, const std::vector<Entry>& entries, Contents& contents) {
  for (const Entry& e : entries) {
    if (e.directory || contents.bytes.count(e.relative)) continue;
    const fs::path path = dir / e.relative;
    std::error_code ec;
    if (fs::file_size(path, ec) <= kHeldBytes && !ec) {
      if (auto bytes = tolvan::TryReadFile(path.string())) contents.bytes[e.relative] = *bytes;
    } else if (FILE* file = std::fopen(path.c_str(), "rbe")) {
      contents.opened[e.relative] = file;
    }
  }
}

[[noreturn]] void FailZip(zip_t* zip, const std::string& what) {
  const std::string message = what + ": " + zip_strerror(zip);
  zip_discard(zip);
  Fail(message);
}

void AddEntry(zip_t* zip, const Entry& e, const Contents& contents) {
  zip_int64_t index;
  if (e.directory) {
    index = zip_dir_add(zip, e.relative.c_str(), ZIP_FL_ENC_UTF_8);
  } else {
    zip_source_t* source = nullptr;
    if (auto held = contents.bytes.find(e.relative); held != contents.bytes.end())
      source = zip_source_buffer(zip, held->second.data(), held->second.size(), 0);
    else if (auto file = contents.opened.find(e.relative); file != contents.opened.end())
      source = zip_source_filep(zip, file->second, 0, -1);
    else
      return;
    if (!source) FailZip(zip, "cannot read " + e.relative);
    index = zip_file_add(zip, e.relative.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) zip_source_free(source);
  }
  if (index < 0) FailZip(zip, "cannot add " + e.relative);
  const zip_uint32_t kind = e.directory ? S_IFDIR : S_IFREG;
  zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, (kind | e.mode) << 16);
}

}  // namespace

std::string WritersLock(const std::string& dir, const std::string& relative) {
  const std::string lower = tolvan::ToLower(relative);
  // A base's index changes under its messages' lock; the name list and new users' records
  // under status.dat's, which numbers them.
  if (lower.rfind("msgs/", 0) == 0 && EndsWith(lower, ".idx"))
    return relative.substr(0, relative.size() - 4) + ".dat";
  if (lower == "user/user.lst") return "data/status.dat";
  std::error_code ec;
  if (fs::exists(fs::path(dir) / (relative + ".lck"), ec)) return relative;
  return "";
}

void BackUpBoard(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  if (args.operands.size() != 1) Fail("backup takes the archive's file name", kUsage);
  const fs::path dir = fs::absolute(board.Files().workDir);
  const fs::path archive = fs::absolute(args.operands[0]);
  std::error_code ec;
  if (fs::exists(archive, ec)) Fail(archive.string() + " exists already; nothing was written");
  const std::vector<Entry> entries = BoardEntries(dir, archive);
  Contents contents;
  ReadUnderLocks(dir, entries, contents);
  ReadTheRest(dir, entries, contents);
  int error = 0;
  // libzip writes a temporary file beside the archive and renames it when it is complete,
  // so a failed backup leaves no half archive.
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!zip) Fail("cannot write " + archive.string());
  for (const Entry& e : entries) AddEntry(zip, e, contents);
  if (zip_close(zip) != 0) FailZip(zip, "cannot write " + archive.string());
  ::chmod(archive.c_str(), 0600);
  out << "Backed up " << entries.size() << " files and folders of " << dir.string() << " to "
      << archive.string() << " (" << contents.locked << " read under their writers' locks).\n";
}

}  // namespace admin
