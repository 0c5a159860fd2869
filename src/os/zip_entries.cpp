/*
 * Reads chosen entries of a zip archive into memory through libzip and passes them on one at a
 * time. The archive is opened read-only and its entry count checked before a name is looked at. A
 * bad entry does not stop the run: it still reaches the receiver, with its problem set and its
 * bytes empty.
 */
#include "os/zip_entries.h"

#include <zip.h>

namespace tolvan {

namespace {

struct Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

ZipFile ReadEntry(zip_t* zip, zip_uint64_t index, std::string name, size_t maxBytes) {
  // Starts as Damaged, so the early returns for a failed open or read need not set it.
  ZipFile out{std::move(name), "", ZipProblem::Damaged};
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) return out;
  char buffer[16384];
  zip_int64_t got = 0;
  while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
    // Checked before appending, so the text never outgrows the limit. With maxBytes 20000, a first
    // piece of 16384 fits; a second of 16384 would make 32768 and ends as TooLarge.
    if (out.bytes.size() + static_cast<size_t>(got) > maxBytes) {
      zip_fclose(file);
      out.bytes.clear();
      out.problem = ZipProblem::TooLarge;
      return out;
    }
    out.bytes.append(buffer, static_cast<size_t>(got));
  }
  zip_fclose(file);
  if (got < 0) {
    out.bytes.clear();
    return out;
  }
  out.problem = ZipProblem::None;
  return out;
}

}  // namespace

ZipArchiveState ReadZipFiles(const std::string& path,
                             const std::function<bool(std::string_view)>& wanted, size_t maxBytes,
                             size_t maxEntries, const std::function<void(ZipFile&&)>& take) {
  int error = 0;
  Archive archive{zip_open(path.c_str(), ZIP_RDONLY, &error)};
  if (!archive.zip) return ZipArchiveState::NoZip;
  zip_int64_t entries = zip_get_num_entries(archive.zip, 0);
  if (entries < 0 || static_cast<size_t>(entries) > maxEntries)
    return ZipArchiveState::TooManyEntries;
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* entryName = zip_get_name(archive.zip, static_cast<zip_uint64_t>(i), 0);
    if (!entryName) continue;
    std::string_view name(entryName);
    if (!wanted(name)) continue;
    take(ReadEntry(archive.zip, static_cast<zip_uint64_t>(i), std::string(name), maxBytes));
  }
  return ZipArchiveState::Read;
}

}  // namespace tolvan
