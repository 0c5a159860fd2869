/*
 * Hands packets to binkd through flag and list files named after the uplink's address. The caller
 * gets the name from FloPath and passes it to QueueForUplink or RequestPoll, which derive the
 * directory and the .bsy or .ilo name from it. QueueForUplink holds the .bsy flag just for its
 * append, while RequestPoll takes no flag.
 */
#include "ftn/outbound.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "os/files.h"

namespace ftn {

namespace {

constexpr int kBusyWaitMs = 10000;
constexpr int kBusyStepMs = 200;

std::string Hex(int value, int digits) {
  char out[16];
  std::snprintf(out, sizeof out, "%0*x", digits, value);
  return out;
}

// The .bsy flag: created exclusively, removed when the .flo is written.
class BusyFlag {
 public:
  explicit BusyFlag(std::string path) : path_(std::move(path)) {
    // Tries at 0, 200, ... 10000 ms: 51 attempts with 50 sleeps between them. O_EXCL makes the
    // test and the creation one step, so two processes cannot both get the flag.
    for (int waited = 0;; waited += kBusyStepMs) {
      int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) {
        std::string pid = std::to_string(::getpid()) + "\n";
        ssize_t ignored = ::write(fd, pid.data(), pid.size());
        (void)ignored;
        ::close(fd);
        return;
      }
      if (errno != EEXIST)
        throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(errno));
      if (waited >= kBusyWaitMs)
        throw std::runtime_error(path_ + " stays busy (binkd is in a session with the uplink)");
      std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
    }
  }
  // Does not run when the constructor throws, so a flag held by another process is left in place.
  ~BusyFlag() { ::unlink(path_.c_str()); }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  std::string path_;
};

}  // namespace

std::string FloPath(const std::string& outbound, int ourZone, const Address& to) {
  std::string dir = outbound;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // For net 5020, node 100 the stem is "139c0064"; a foreign zone 3 adds ".003" to the directory.
  if (to.zone != ourZone) dir += "." + Hex(to.zone, 3);
  std::string stem = Hex(to.net, 4) + Hex(to.node, 4);
  if (to.point) return dir + "/" + stem + ".pnt/" + Hex(to.point, 8) + ".flo";
  return dir + "/" + stem + ".flo";
}

void QueueForUplink(const std::string& floPath, const std::string& packetPath) {
  std::string dir = floPath.substr(0, floPath.rfind('/'));
  tolvan::MakeDirectories(dir);
  std::string stem = floPath.substr(0, floPath.rfind('.'));
  BusyFlag busy(stem + ".bsy");
  tolvan::AppendRecord(floPath, "^" + packetPath + "\n");
}

void RequestPoll(const std::string& floPath) {
  std::string dir = floPath.substr(0, floPath.rfind('/'));
  tolvan::MakeDirectories(dir);
  const std::string flag = floPath.substr(0, floPath.rfind('.')) + ".ilo";
  if (!tolvan::FileExists(flag)) tolvan::AppendRecord(flag, "");
}

}  // namespace ftn
