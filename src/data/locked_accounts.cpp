/*
 * Keeps the set of locked account numbers in a text file. Queries parse the file afresh at each
 * call, so a change made by another node shows at the next one.
 */
#include "data/locked_accounts.h"

#include <vector>

#include "os/files.h"

namespace tolvan {

namespace {

std::set<int> ParseLocked(const std::string& path) {
  std::set<int> numbers;
  auto reader = LineReader::TryOpen(path);
  if (!reader) return numbers;
  std::string line;
  while (reader->Next(line)) {
    const int number = ParseWholeNumber(line);
    if (number > 0) numbers.insert(number);
  }
  return numbers;
}

}  // namespace

std::string LockedListPath(const BoardFiles& node) {
  return node.HomePath("\\user\\locked.lst");
}

std::set<int> ReadLockedAccounts(const BoardFiles& node) {
  return ParseLocked(LockedListPath(node));
}

bool AccountLocked(const BoardFiles& node, int userNumber) {
  return ReadLockedAccounts(node).contains(userNumber);
}

bool SetAccountLocked(const BoardFiles& node, int userNumber, bool locked) {
  const std::string path = LockedListPath(node);
  // Held from the read to the write; otherwise two nodes changing the list together could lose one
  // change.
  FileLock lock(path);
  std::set<int> numbers = ParseLocked(path);
  const bool changed = locked ? numbers.insert(userNumber).second : numbers.erase(userNumber) > 0;
  if (!changed) return false;
  std::vector<std::string> lines;
  // The set gives each number once, in ascending order.
  for (int number : numbers) lines.push_back(NumberField(number));
  WriteFileAtomic(path, CrLfLines(lines));
  return true;
}

}  // namespace tolvan
