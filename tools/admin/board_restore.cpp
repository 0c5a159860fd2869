/*
 * Unpacks a backup archive into a new or empty folder. The archive is opened and checked before
 * the folder is touched, and each entry's name is checked before a path is built from it. If an
 * entry fails, or no tolvan.cnf turns up, the folder is emptied again and the error passed on.
 */
#include "admin/board_restore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>

#include "admin/admin_error.h"
#include "os/files.h"

namespace fs = std::filesystem;

namespace admin {

namespace {

// An entry's permissions as backup stored them; 0644 or 0755 when it stored none.
mode_t EntryMode(zip_t* zip, zip_uint64_t index, bool directory) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // Unix modes sit in the upper 16 bits: a file stored as 0100640 shifted left by 16 comes back as
  // 0640, without its type bits.
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0)
    return (attributes >> 16) & 0777;
  return directory ? 0755 : 0644;
}

void WriteEntry(zip_t* zip, zip_uint64_t index, const fs::path& path, mode_t mode) {
  zip_file_t* in = zip_fopen_index(zip, index, 0);
  if (!in) Fail("cannot read " + path.filename().string() + " from the archive");
  // O_EXCL refuses a path that exists already, so an archive naming the same file twice fails. The
  // process's umask still applies to the mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  bool ok = fd >= 0;
  char buffer[65536];
  // zip_fread gives 0 at the end of the entry and a negative number on error. Only 0 ends the loop
  // as a success; an error or a short write clears ok.
  for (zip_int64_t n; ok && (n = zip_fread(in, buffer, sizeof buffer)) != 0;) {
    ok = n > 0 && ::write(fd, buffer, static_cast<size_t>(n)) == n;
  }
  zip_fclose(in);
  // Some write errors show up only in fsync or close, so both count towards success.
  if (fd >= 0) ok = ::fsync(fd) == 0 && ::close(fd) == 0 && ok;
  if (!ok) Fail("cannot write " + path.string());
}

void Extract(zip_t* zip, const fs::path& dir) {
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* raw = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
    // A missing name becomes empty, which SafeEntryName rejects.
    std::string name = raw ? raw : "";
    const bool directory = !name.empty() && name.back() == '/';
    // The slash must go first, because SafeEntryName would see an empty step after it and reject
    // every folder.
    if (directory) name.pop_back();
    if (!SafeEntryName(name)) Fail("the archive names a file outside the board: " + name);
    const fs::path path = dir / name;
    // A file may come before its folder's own entry, or have none, so the parents are made here.
    fs::create_directories(path.parent_path());
    const mode_t mode = EntryMode(zip, i, directory);
    if (directory) {
      fs::create_directories(path);
    } else {
      WriteEntry(zip, i, path, mode);
    }
  }
}

}  // namespace

// Accepts only relative paths whose steps are real names: "msgs/a.dat" passes, while "msgs/../a",
// "msgs//a" and "/a" do not. A backslash is refused anywhere.
bool SafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // With <= the loop also looks at the empty step after a trailing slash: for "a/" start reaches
  // 2, the size, and the name is rejected.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string step = name.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

void RestoreBoard(const AdminArgs& args, std::ostream& out) {
  if (args.operands.size() != 2) Fail("restore takes the archive and a new folder", kUsage);
  const std::string& file = args.operands[0];
  const fs::path dir = fs::absolute(args.operands[1]);
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) Fail("cannot read the archive " + file + " (missing, or not a whole ZIP archive)");
  bool made = false;
  // `made` records whether this run created the folder, which the undo below is told.
  if (!tolvan::MakeOrFindEmptyFolder(dir.string(), made)) {
    zip_discard(zip);
    Fail(dir.string() + " is not an empty folder; nothing was restored");
  }
  try {
    Extract(zip, dir);
    // Checked inside the try so that an archive without a board is cleared away as well.
    if (!fs::is_regular_file(dir / "tolvan.cnf")) Fail("the archive holds no board (no tolvan.cnf)");
  } catch (...) {
    zip_discard(zip);
    tolvan::EmptyFolderAgain(dir.string(), made);
    // Rethrowing keeps the first error's message and exit status.
    throw;
  }
  // The count must be read before zip_discard frees the handle.
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  zip_discard(zip);
  // Leaves the board's folder open to its owner alone, whatever mode it had before.
  fs::permissions(dir, fs::perms::owner_all);
  out << "Restored " << count << " files and folders from " << file << " into " << dir.string()
      << ".\nStart its nodes there (cd " << dir.string() << " && tolvan).\n";
}

}  // namespace admin
