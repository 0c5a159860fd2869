#pragma once
// The baseline of the output benchmarks: the same bytes over a bare loopback connection,
// sent on a thread of its own and timed by the same reader as the node's output, from the
// start marker to the end marker.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "loopback.h"
#include "marker_reader.h"
#include "timing.h"

namespace tolvan::bench {

// `text` in pieces of `pieceBytes`, each after a look for a waiting key, as a display that
// heeds the caller's keys sends.
inline void SendInPieces(int fd, const std::string& text, size_t pieceBytes) {
  char key;
  for (size_t at = 0; at < text.size(); at += pieceBytes) {
    (void)!recv(fd, &key, 1, MSG_DONTWAIT | MSG_PEEK);
    SendAll(fd, text.substr(at, pieceBytes));
  }
}

// Seconds from `start` to `end` in `text`, sent in one write or, with `pieceBytes` above 0,
// by SendInPieces.
inline double TimeBareSend(const std::string& text, size_t pieceBytes, std::string_view start,
                           std::string_view end, int startTimeoutMs, int endTimeoutMs) {
  Listener listener = ListenLoopback();
  std::thread sender([&] {
    int fd = AcceptBlocking(listener.fd);
    if (pieceBytes > 0)
      SendInPieces(fd, text, pieceBytes);
    else
      SendAll(fd, text);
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
