// Queries and plain operations on files and directories.
#include "os/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "os/failure.h"

namespace tolvan {

bool FileExists(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a file counts and a dangling one does not; devices and pipes
  // count too.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileLength(const std::string& path) {
  struct stat st;
  // A folder also gives -1, so 0 is left to mean an empty file.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::vector<std::string> ListFiles(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    struct stat st;
    std::string path = dir + "/" + e->d_name;
    // Folders, "." and ".." and dangling links drop out here; a link to a regular file is listed
    // under its own name.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

int64_t FreeSpaceKb(const std::string& dir) {
  struct statvfs fs;
  if (::statvfs(dir.c_str(), &fs) != 0) ThrowErrno("Cannot read free space of " + dir);
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 250000 blocks of
  // 4096 bytes give 1024000.
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize) / 1000;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno("Cannot delete " + path);
}

void RenameFile(const std::string& from, const std::string& to) {
  // rename replaces an existing target in one step, but fails across file systems.
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno("Cannot rename " + from + " to " + to);
}

// Each folder made here is the board account's alone (0700), whatever the umask.
void MakeDirectories(const std::string& dir) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : std::filesystem::path(dir)) {
    made /= part;
    // Working from the top down, an existing part is accepted whatever it is; a plain file in the
    // way makes the next mkdir or the final check fail.
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    // FolderExists calls stat, which may overwrite the errno to be reported.
    const int saved = errno;
    if (FolderExists(made.string())) continue;  // one above that may not be written
    errno = saved;
    ThrowErrno("Cannot create " + dir);
  }
  if (!FolderExists(dir)) throw std::system_error(ENOTDIR, std::generic_category(), "Cannot create " + dir);
}

bool MakeOrFindEmptyFolder(const std::string& dir, bool& made) {
  std::error_code ec;
  made = !std::filesystem::exists(dir, ec);
  if (made) {
    MakeDirectories(dir);
    return true;
  }
  // An existing plain file or filled folder gives false and is left untouched.
  return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec);
}

void EmptyFolderAgain(const std::string& dir, bool made) {
  std::error_code ec;
  if (made) {
    std::filesystem::remove_all(dir, ec);
    return;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).lexically_normal();
  // On failure the caller gets its path back unchanged.
  return ec ? path : absolute;
}

void MakePrivateDirectory(const std::string& dir) {
  MakeDirectories(dir);
  std::error_code ec;
  // mkdir leaves the mode of an existing folder alone, so the mode is set here in either case.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  if (ec) throw std::system_error(ec, "Cannot protect " + dir);
}

}  // namespace tolvan
