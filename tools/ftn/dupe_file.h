#pragma once
// The keys of the messages already stored or sent ("AREA MSGID"), in ftn\dupes.dat: one key a
// line, appended as each message is stored, and cut to the newest kDupeKeep keys when a run
// ends, so the file never grows without bound.
#include <string>
#include <unordered_set>
#include <vector>

namespace ftn {

inline constexpr size_t kDupeKeep = 20000;

class DupeFile {
 public:
  explicit DupeFile(std::string path);
  bool Seen(const std::string& key) const { return keys_.count(key) > 0; }
  // Remembers the key at once, on disk too, so that a run cut short still knows it.
  void Add(const std::string& key);
  // The same for many keys, in one append.
  void Add(const std::vector<std::string>& keys);
  // Rewrites the file with the newest keys only.
  void Trim();

 private:
  std::string path_;
  std::vector<std::string> order_;
  std::unordered_set<std::string> keys_;
};

}  // namespace ftn
