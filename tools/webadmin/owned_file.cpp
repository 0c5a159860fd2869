/*
 * Guards and rewrites configuration files by comparing the file's owner with the effective user; a
 * path that stat cannot read counts as ours, so a missing file may be created.
 */
#include "webadmin/owned_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "admin/admin_error.h"
#include "os/files.h"

namespace webadmin {

bool Ours(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 || st.st_uid == ::geteuid();
}

void RefuseIfNotOurs(const std::string& path, const std::string& shown) {
  if (!Ours(path))
    admin::Fail(shown + " belongs to another account (the package gives it to root): change it "
                "there, as root, or give it to the board's account.");
}

void ReplaceConfigFile(const std::string& path, const std::string& contents) {
  tolvan::FileLock lock(path);
  struct stat st;
  // Taken before the write, while the old file's mode can still be read.
  const bool existed = ::stat(path.c_str(), &st) == 0;
  tolvan::WriteFileAtomic(path, contents);
  if (existed) ::chmod(path.c_str(), st.st_mode & 07777);
}

}  // namespace webadmin
