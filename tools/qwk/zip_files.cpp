/*
 * Builds a zip archive from files in memory and reads a single entry back into memory. WriteZip
 * works under a temporary name and throws on failure, whereas ReadZipEntry returns its failures as
 * text. Both keep the handle in an Archive, so early exits release it.
 */
#include "qwk/zip_files.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>
#include <strings.h>

namespace tolvan::qwk {

namespace {

// An archive with more entries than this is no reply packet.
constexpr zip_int64_t kMaxEntries = 256;

struct Archive {
  zip_t* zip = nullptr;
  // Discarding drops pending changes, so leaving early never writes a half-filled archive.
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

}  // namespace

void WriteZip(const std::string& path, const std::vector<PacketFile>& files) {
  const std::string temporary = path + ".part";
  int error = 0;
  Archive archive{zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error)};
  if (!archive.zip) throw std::runtime_error("cannot create " + temporary);
  for (const PacketFile& file : files) {
    // The last argument 0 leaves the buffer with the caller. libzip reads it during zip_close, so
    // files must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive.zip, file.bytes.data(), file.bytes.size(), 0);
    if (!source || zip_file_add(archive.zip, file.name.c_str(), source, ZIP_FL_ENC_CP437) < 0) {
      // The archive takes over the source only when adding succeeds; after a failure it must be
      // freed here.
      if (source) zip_source_free(source);
      throw std::runtime_error("cannot add " + file.name + ": " + zip_strerror(archive.zip));
    }
  }
  if (zip_close(archive.zip) != 0) {
    // A failed close leaves the handle open, so its error can still be read and the destructor
    // discards it.
    std::string why = zip_strerror(archive.zip);
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + temporary + ": " + why);
  }
  // A successful close has freed the handle; clearing it prevents a second release.
  archive.zip = nullptr;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot rename " + temporary);
  }
}

ZipEntry ReadZipEntry(const std::string& path, const std::string& name, size_t maxBytes) {
  int error = 0;
  Archive archive{zip_open(path.c_str(), ZIP_RDONLY, &error)};
  if (!archive.zip) return {std::nullopt, "The upload is not a zip archive"};
  zip_int64_t entries = zip_get_num_entries(archive.zip, 0);
  if (entries < 0 || entries > kMaxEntries)
    return {std::nullopt, "The archive holds too many files"};
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* entryName = zip_get_name(archive.zip, static_cast<zip_uint64_t>(i), 0);
    // The whole stored name is compared, so an entry inside a folder does not match. The first
    // match decides the result, even if it fails.
    if (!entryName || strcasecmp(entryName, name.c_str()) != 0) continue;
    zip_file_t* file = zip_fopen_index(archive.zip, static_cast<zip_uint64_t>(i), 0);
    if (!file) return {std::nullopt, name + " cannot be unpacked"};
    std::string bytes;
    char buffer[16384];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
      // Checked before appending, so bytes never grows past maxBytes; exactly maxBytes is
      // accepted.
      if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
        zip_fclose(file);
        return {std::nullopt, name + " unpacks to more than the board takes"};
      }
      bytes.append(buffer, static_cast<size_t>(got));
    }
    zip_fclose(file);
    // Zero ends the loop at the end of the entry, a negative value on a read error, so partial
    // contents are not returned.
    if (got < 0) return {std::nullopt, name + " is damaged in the archive"};
    return {std::move(bytes), ""};
  }
  return {std::nullopt, "The archive holds no " + name};
}

}  // namespace tolvan::qwk
