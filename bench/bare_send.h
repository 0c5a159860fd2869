#pragma once
// The baseline of the output benchmarks: the same bytes over a bare loopback connection,
// sent by `send` on a thread of its own and timed by the same reader as the node's output,
// from the start marker to the end marker.
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "loopback.h"
#include "marker_reader.h"
#include "timing.h"

namespace tolvan::bench {

template <typename Send>
double TimeBareSend(Send send, std::string_view start, std::string_view end, int startTimeoutMs,
                    int endTimeoutMs) {
  Listener listener = ListenLoopback();
  std::thread sender([&] {
    int fd = AcceptBlocking(listener.fd);
    send(fd);
    close(fd);
  });
  double seconds = 0;
  {
    MarkerReader reader(ConnectLoopback(listener.port), Framing::Raw);
    reader.WaitFor(start, startTimeoutMs);
    const auto from = std::chrono::steady_clock::now();
    reader.WaitFor(end, endTimeoutMs);
    seconds = SecondsSince(from);
  }
  sender.join();
  close(listener.fd);
  return seconds;
}

}  // namespace tolvan::bench
