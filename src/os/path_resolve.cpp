// Stored paths come from a system whose file names ignored letter case and used '\'; on
// Linux each component is looked up exactly and then case-insensitively.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "os/files.h"

namespace tolvan {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case; the smallest such name
// when several differ only in case, so the choice does not depend on directory order.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  std::string found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || found > e->d_name)) {
      found = e->d_name;
    }
  }
  ::closedir(d);
  return found;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Matches one component below `dir`; once a directory is missing, nothing below it can
// exist, so the rest is kept as written without scanning.
std::string Step(const std::string& dir, const std::string& name, bool& dirExists) {
  std::string exact = Join(dir, name);
  if (!dirExists || Exists(exact)) return exact;
  std::string other = FindIgnoringCase(dir, name);
  if (!other.empty()) return Join(dir, other);
  dirExists = false;
  return exact;
}

}  // namespace

std::string ResolvePath(const std::string& base, std::string_view relative) {
  std::string path = base;
  bool dirExists = true;
  std::string component;
  auto flush = [&] {
    if (!component.empty()) path = Step(path, component, dirExists);
    component.clear();
  };
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      component += c;
    }
  }
  flush();
  bool trailingSeparator = !relative.empty() && (relative.back() == '\\' || relative.back() == '/');
  if (trailingSeparator && !path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace tolvan
