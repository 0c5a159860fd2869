#pragma once
// A protocol that carries a modem's caller above TCP with an opening and a framing of its
// own (SSH, WebSocket). The virtual modem accepts the connection and hands it over; the
// plain telnet and raw lines have none.
#include <cstddef>
#include <string>
#include <string_view>

#include "lines/line.h"

namespace tolvan {

class LinkProtocol {
 public:
  virtual ~LinkProtocol() = default;

  // Runs the opening on a connection just handed over (non-blocking `fd`, owned by the
  // protocol from here on; `early` holds what the broker already read from it). True: the
  // connection is a call and rings the node. False: it was no call (refused, broken off, or
  // answered in full) and is closed.
  virtual bool Open(int fd, std::string_view early) = 0;
  // Why the last Open returned false, in a few words for the broker's log.
  virtual std::string Failure() const = 0;
  // The caller's data: a count (> 0), 0 when none waits, -1 when the caller has gone.
  virtual long Read(char* buffer, size_t max) = 0;
  // Sends what the link takes now and returns the count; throws CarrierLost when the caller
  // has gone.
  virtual size_t Send(std::string_view bytes) = 0;
  // Ends the call and closes the connection.
  virtual void Close() = 0;
  virtual LinePeer Peer() const = 0;
};

}  // namespace tolvan
