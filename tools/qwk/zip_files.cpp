/*
 * Packs files held in memory into a zip and takes one named entry out of another. WriteZip builds
 * under a temporary name and renames last, so a reader of the final path does not meet a
 * half-written archive. ReadZipEntry leaves the walk to ReadZipFiles and turns its outcome into
 * bytes or a sentence for the caller.
 */
#include "qwk/zip_files.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>
#include <strings.h>

#include "os/zip_entries.h"

namespace tolvan::qwk {

namespace {

// An archive with more entries than this is no reply packet.
constexpr size_t kMaxEntries = 256;

bool SameName(std::string_view a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Discards an archive still open when an exception leaves WriteZip. A successful zip_close frees
// the handle, so the pointer must be cleared right after it or it would be freed twice.
struct Archive {
  zip_t* zip = nullptr;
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
    // The final 0 leaves the bytes with the caller: libzip keeps a pointer to them, so `files`
    // must stay unchanged until zip_close has read them.
    zip_source_t* source = zip_source_buffer(archive.zip, file.bytes.data(), file.bytes.size(), 0);
    if (!source || zip_file_add(archive.zip, file.name.c_str(), source, ZIP_FL_ENC_CP437) < 0) {
      // The archive owns a source once zip_file_add succeeds; after a failure it is still ours to
      // free.
      if (source) zip_source_free(source);
      throw std::runtime_error("cannot add " + file.name + ": " + zip_strerror(archive.zip));
    }
  }
  if (zip_close(archive.zip) != 0) {
    std::string why = zip_strerror(archive.zip);
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + temporary + ": " + why);
  }
  archive.zip = nullptr;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot rename " + temporary);
  }
}

ZipEntry ReadZipEntry(const std::string& path, const std::string& name, size_t maxBytes) {
  std::optional<ZipFile> found;
  ZipArchiveState state = ReadZipFiles(
      path, [&](std::string_view entry) { return !found && SameName(entry, name); }, maxBytes,
      kMaxEntries, [&](ZipFile&& file) { found = std::move(file); });
  if (state == ZipArchiveState::NoZip) return {std::nullopt, "The upload is not a zip archive"};
  if (state == ZipArchiveState::TooManyEntries)
    return {std::nullopt, "The archive holds too many files"};
  if (!found) return {std::nullopt, "The archive holds no " + name};
  if (found->problem == ZipProblem::TooLarge)
    return {std::nullopt, name + " unpacks to more than the board takes"};
  if (found->problem == ZipProblem::Damaged)
    return {std::nullopt, name + " is damaged in the archive"};
  return {std::move(found->bytes), ""};
}

}  // namespace tolvan::qwk
