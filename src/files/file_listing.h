#pragma once
// The paged file list of the current area, the new-scan by date, the keyword search, the
// transfer statistics box and the archive viewer.
#include <string>
#include <vector>

#include "data/file_list.h"
#include "node/node.h"

namespace tolvan {

// Key L. During the new-scan `from` is the first new record, which the display starts with.
void ListFiles(Node& node, const std::vector<FileRecord>* records = nullptr, size_t from = 0);
// Key N.
void NewScanFiles(Node& node);
// Key S: names and descriptions of every open area holding a keyword.
void SearchFiles(Node& node);
// Key Y, and after every transfer.
void ShowTransferStats(Node& node);
// Key V.
void ViewArchive(Node& node);

// A record added on or after the caller's previous call, in the same year.
bool IsNewRecord(const FileRecord& record, int year, int month, int day);

}  // namespace tolvan
