#pragma once
// The packet's zip archive, through libzip: written whole from files in memory, and one
// named entry read back with a limit on what it may unpack to. Nothing is ever extracted to
// disk, so names inside an archive (../, absolute paths) cannot reach the file system.
#include <optional>
#include <string>
#include <vector>

#include "qwk/packet_writer.h"

namespace tolvan::qwk {

// Writes the archive beside `path` and renames it into place; throws std::runtime_error.
void WriteZip(const std::string& path, const std::vector<PacketFile>& files);

struct ZipEntry {
  std::optional<std::string> bytes;  // the entry's contents when it could be read
  std::string problem;               // why not, for the caller
};

// The entry named `name` (in any letter case, without folders) of the archive at `path`,
// unpacked only up to `maxBytes` whatever its header claims.
ZipEntry ReadZipEntry(const std::string& path, const std::string& name, size_t maxBytes);

}  // namespace tolvan::qwk
