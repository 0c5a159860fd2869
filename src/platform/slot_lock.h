#pragma once
// One of a few numbered places that processes take without waiting (for example the nodes
// that may run a door at once). A place is an advisory lock on a small file, so a node that
// dies gives its place back with it.
#include <string>

namespace tolvan {

class SlotLock {
 public:
  // Takes the first free place of `count` (files `<prefix>.1.lck` ...); Held() tells whether
  // one was free.
  SlotLock(const std::string& prefix, int count);
  ~SlotLock();
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tolvan
