/*
 * Confines file access to one directory and brings files in without overwriting.
 * FileInsideDirectory first refuses names with a directory part, then resolves links on both
 * directory and file and compares the real paths, so a link is judged by where it leads.
 * StagingDirectory holds files for as long as the object lives.
 */
#include "os/contained_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "os/failure.h"
#include "os/files.h"

namespace tolvan {

namespace {

std::optional<std::string> RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string result(real);
  ::free(real);
  return result;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL in the set.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::optional<std::string> FileInsideDirectory(const std::string& dir, const std::string& name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  std::optional<std::string> realDir = RealPath(dir);
  std::optional<std::string> realFile = RealPath(ResolvePath(dir, name));
  if (!realDir || !realFile) return std::nullopt;
  // The closing slash keeps /files2/a from passing as inside /files; the root already ends in one.
  std::string inside = *realDir == "/" ? "/" : *realDir + "/";
  if (!realFile->starts_with(inside)) return std::nullopt;
  struct stat st;
  if (::stat(realFile->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return realFile;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) ThrowErrno("Cannot move " + from + " to " + to);
  // A file system without the no-replace rename: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    ThrowErrno("Cannot move " + from + " to " + to);
  }
  // Both names now lead to the same file, so dropping the old one completes the move.
  RemoveFile(from);
  return true;
}

StagingDirectory::StagingDirectory(const std::string& parent) {
  std::string templ = parent + "/.receiving-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) ThrowErrno("Cannot make a directory in " + parent);
  path_ = templ;
}

StagingDirectory::~StagingDirectory() {
  std::error_code ec;
  // The error code form does not throw on a file system error, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tolvan
