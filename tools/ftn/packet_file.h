#pragma once
// A packet on its way to binkd, written as it is made: its bytes gather in a buffer of a
// fixed size that goes to the file whenever it fills, so that a packet of any size costs the
// same little memory, and each part starts on its way to disk at once. The file gets a new
// name in the folder, is synced to disk once when it is finished, and only then handed to
// binkd; one left unfinished is removed.
#include <sys/types.h>

#include <string>

namespace ftn {

class PacketFile {
 public:
  explicit PacketFile(std::string folder) : folder_(std::move(folder)) {}
  ~PacketFile();
  PacketFile(const PacketFile&) = delete;
  PacketFile& operator=(const PacketFile&) = delete;
  PacketFile(PacketFile&& other) noexcept;

  // Where the next bytes go; the file is made at the first call.
  std::string& Bytes();
  // Writes the buffer out once it is full.
  void Spill();
  // Writes the rest, syncs and closes; the packet's path. Throws std::runtime_error when it
  // cannot be written whole.
  std::string Finish();

 private:
  void Open();
  void WriteOut();

  std::string folder_;
  std::string path_;
  std::string buffer_;
  int fd_ = -1;
  off_t written_ = 0;
};

}  // namespace ftn
