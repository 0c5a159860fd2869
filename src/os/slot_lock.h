#pragma once
// One of a fixed number of slots shared by the board's processes, held while the object
// lives: byte k of one lock file, locked for this open file, so a process that ends or
// crashes gives its slot back with it.
#include <memory>
#include <string>

namespace tolvan {

class SlotLock {
 public:
  // Takes a free slot of the `count` in the file at `path` (made when missing), trying again
  // every few milliseconds for up to `waitMs` (negative: until one is free). Null when none
  // came free in time. Throws std::system_error when the file cannot be opened.
  static std::unique_ptr<SlotLock> Take(const std::string& path, int count, int waitMs);
  ~SlotLock();
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;

  int Slot() const { return slot_; }

 private:
  SlotLock(int fd, int slot) : fd_(fd), slot_(slot) {}
  int fd_;
  int slot_;
};

}  // namespace tolvan
