#pragma once
// The baseline of the output benchmarks: the same bytes over a bare loopback connection,
// sent on a thread of its own and timed by the same reader as the node's output, from the
// start marker to the end marker. The sender holds the bytes after the start marker until
// the reader has seen it, so the time is the sending and not the reader catching up with
// bytes that were all sent before it looked.
#include <poll.h>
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
  const size_t startEnd = text.find(start) + start.size();
  std::thread sender([&] {
    int fd = AcceptBlocking(listener.fd);
    SendAll(fd, text.substr(0, startEnd));
    char go;
    pollfd p{fd, POLLIN, 0};
    while (recv(fd, &go, 1, 0) != 1) poll(&p, 1, startTimeoutMs);
    const std::string rest = text.substr(startEnd);
    if (pieceBytes > 0)
      SendInPieces(fd, rest, pieceBytes);
    else
      SendAll(fd, rest);
    close(fd);
  });
  double seconds = 0;
  {
    MarkerReader reader(ConnectLoopback(listener.port), Framing::Raw);
    reader.WaitFor(start, startTimeoutMs);
    // The clock starts before the go: the sender it wakes may run before the reader does.
    const auto from = std::chrono::steady_clock::now();
    reader.Send("g");
    reader.WaitFor(end, endTimeoutMs);
    seconds = SecondsSince(from);
  }
  sender.join();
  close(listener.fd);
  return seconds;
}

}  // namespace tolvan::bench
