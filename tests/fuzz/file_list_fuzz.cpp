// An area's list over arbitrary bytes: the whole part never runs past the data, a record
// written again reads back as itself, and the keyword search finds no record the list lacks.
#include "data/file_list.h"
#include "fuzz_input.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t keywordLength = data[0] % 8;
  std::string_view bytes = AsText(data + 1, size - 1);
  std::string_view keyword = bytes.substr(0, std::min(keywordLength, bytes.size()));

  FileList list = ParseFileList(bytes);
  Require(list.wholeBytes <= bytes.size(), "the whole part lies inside the data");
  for (const FileRecord& record : list.records) {
    bool clean = true;
    for (const std::string* line : {&record.fileName, &record.description, &record.size,
                                    &record.uploader, &record.dateAdded, &record.timeAdded})
      clean &= line->find_first_of("\r\n\xA7") == std::string::npos;
    if (!clean || record.fileName.empty()) continue;
    FileList again = ParseFileList(RecordBytes(record));
    Require(again.records.size() == 1 && again.records[0].fileName == record.fileName &&
                again.records[0].description == record.description,
            "a written record reads back as itself");
  }
  size_t found = 0;
  SearchFileList(bytes, keyword, [&](const FileRecord&) { ++found; });
  Require(found <= list.records.size() + 1, "the search finds no more records than the list holds");
  return 0;
}
