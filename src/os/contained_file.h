#pragma once
// Files that must stay inside one directory: names taken from callers or from lists are
// only ever looked up as plain names there, and moved in without replacing anything.
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// A name with no directory part: not empty, no '/', '\', ':' or NUL, not "." or "..".
bool IsPlainFileName(std::string_view name);

// The real path of the regular file `name` in `dir` (letter case as ResolvePath matches
// it), or nothing when the name is not plain, the file is missing or not regular, or it is
// a link that leads out of `dir`.
std::optional<std::string> FileInsideDirectory(const std::string& dir, const std::string& name);

// Renames `from` to `to` unless `to` exists; false (and `from` kept) when it does.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// A fresh private directory inside `parent` (a dot name, so lists and directory scans
// pass it by), removed with everything in it when the object goes.
class StagingDirectory {
 public:
  explicit StagingDirectory(const std::string& parent);
  ~StagingDirectory();
  StagingDirectory(const StagingDirectory&) = delete;
  StagingDirectory& operator=(const StagingDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tolvan
