#pragma once
// A flood of silent TCP connections, as a scanner or a careless load tester makes them: many
// loopback addresses (127.0.0.2, 127.0.0.3 ...), each opening several connections that never
// send a byte. The connections close when the object goes.
#include <string>
#include <vector>

namespace tolvan::test {

class SilentFlood {
 public:
  // Connects without waiting for the other side to accept: `perAddress` connections from
  // each of `addresses` loopback addresses starting at 127.0.0.`firstHost`.
  SilentFlood(int port, int addresses, int perAddress, int firstHost = 2);
  ~SilentFlood();
  SilentFlood(const SilentFlood&) = delete;
  SilentFlood& operator=(const SilentFlood&) = delete;

  // How many of the connections the other side still holds open.
  int StillOpen() const;
  int Size() const { return static_cast<int>(fds_.size()); }

 private:
  std::vector<int> fds_;
};

}  // namespace tolvan::test
