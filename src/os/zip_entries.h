#pragma once
// Files inside a zip archive someone else made (an offline-mail reply packet, an echomail
// bundle), read through libzip into memory and never extracted to disk, so names inside it
// (../, absolute paths) cannot reach the file system, and each entry is unpacked only up to
// a limit whatever its header claims.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tolvan {

enum class ZipProblem { None, TooLarge, Damaged };

struct ZipFile {
  std::string name;  // as the archive names it, folders and all: a name only, never a path
  std::string bytes;
  ZipProblem problem = ZipProblem::None;  // bytes are empty unless None
};

enum class ZipArchiveState { Read, NoZip, TooManyEntries };

// Hands `take` each entry whose name `wanted` accepts, in archive order and one
// at a time, read up to `maxBytes`. Nothing is read from an archive of more than
// `maxEntries` entries.
ZipArchiveState ReadZipFiles(const std::string& path,
                             const std::function<bool(std::string_view)>& wanted, size_t maxBytes,
                             size_t maxEntries, const std::function<void(ZipFile&&)>& take);

}  // namespace tolvan
