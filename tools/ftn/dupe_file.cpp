/*
 * Keeps the known keys twice in memory, as a set for lookups and as a list from oldest to newest,
 * with the file behind them. Each key enters the list and the file only if the set did not hold it
 * yet.
 */
#include "ftn/dupe_file.h"

#include "os/files.h"

namespace ftn {

DupeFile::DupeFile(std::string path) : path_(std::move(path)) {
  auto reader = tolvan::LineReader::TryOpen(path_);
  if (!reader) return;
  for (std::string line; reader->Next(line);) {
    if (line.empty() || !keys_.insert(line).second) continue;
    order_.push_back(line);
  }
}

void DupeFile::Add(const std::string& key) {
  if (!keys_.insert(key).second) return;
  order_.push_back(key);
  tolvan::AppendRecord(path_, key + "\r\n");
}

void DupeFile::Add(const std::vector<std::string>& keys) {
  std::string lines;
  for (const std::string& key : keys) {
    if (!keys_.insert(key).second) continue;
    order_.push_back(key);
    lines += key + "\r\n";
  }
  if (!lines.empty()) tolvan::AppendRecord(path_, lines);
}

void DupeFile::Trim() {
  if (order_.size() <= kDupeKeep) return;
  // New keys go to the end, so the tail is the newest: of 20003 keys the first three are dropped.
  std::vector<std::string> kept(order_.end() - kDupeKeep, order_.end());
  tolvan::WriteFileAtomic(path_, tolvan::CrLfLines(kept));
  order_ = std::move(kept);
  keys_ = {order_.begin(), order_.end()};
}

}  // namespace ftn
