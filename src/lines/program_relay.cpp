#include "lines/program_relay.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {
namespace {

constexpr size_t kChunk = 16384;  // bytes moved per step in each direction
// After the program's end its output is read until it closes or stays quiet this long: what
// a program wrote just before it ended (DOSBox's last bytes come as it exits) is still on
// its way. Whatever the program left running keeps the caller at most kDrainMs.
constexpr int kQuietMs = 250;
constexpr long long kDrainMs = 1500;

struct RelayState {
  Line& line;
  int socket;
  const std::function<void(std::string_view)>& mirror;
  std::string toProgram;      // line bytes the program has not taken yet
  bool programOutput = true;  // the program's output is still open
  bool lineBroken = false;    // a send found the caller gone
  bool lineStuck = false;     // the last send was not taken in time
  long long stillSinceMs = MonotonicMs();  // the last sign of a moving transfer
  size_t sentSinceMoved = 0;               // bytes to the caller since then
};

void Moved(RelayState& s) {
  s.stillSinceMs = MonotonicMs();
  s.sentSinceMoved = 0;
}

bool StoodStill(const RelayState& s, int idleMs) {
  return idleMs > 0 && MonotonicMs() - s.stillSinceMs >= idleMs;
}

// Restores normal line input however the relay ends.
struct TransparentScope {
  explicit TransparentScope(Line& l) : line(l) { line.SetTransparent(true); }
  ~TransparentScope() { line.SetTransparent(false); }
  Line& line;
};

// Blocks until the line or the program has something, at most kProgramWatchMs. While the
// program lags behind, the line is not read and the wait is for room in the socket instead.
// Once its output has closed, the program is about to end: the wait is for that.
void WaitForWork(RelayState& s, ChildProcess* child) {
  if (!s.programOutput) {
    if (child != nullptr) child->AwaitExit(kProgramWatchMs);
    return;
  }
  if (s.toProgram.empty()) {
    s.line.Wait(kProgramWatchMs, s.socket);
    return;
  }
  pollfd p{s.socket, POLLOUT | POLLIN, 0};
  while (::poll(&p, 1, kProgramWatchMs) < 0 && errno == EINTR) {
  }
}

void TakeFromLine(RelayState& s) {
  const size_t before = s.toProgram.size();
  while (s.toProgram.size() < kChunk && s.line.ByteWaiting()) {
    int c = s.line.ReadByte();
    if (c < 0) break;
    s.toProgram += static_cast<char>(c);
  }
  if (s.toProgram.size() > before) Moved(s);
}

void SendToProgram(RelayState& s) {
  while (!s.toProgram.empty()) {
    ssize_t n =
        ::send(s.socket, s.toProgram.data(), s.toProgram.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      s.toProgram.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A program that closed its input drops what the caller still types.
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) s.toProgram.clear();
      return;
    }
  }
}

// A caller who takes nothing for a while loses those bytes, as the node's own output would;
// the deadline or the stand-still limit still ends the program. False when the caller is
// gone.
bool PassToLine(RelayState& s, std::string_view bytes) {
  if (s.mirror) s.mirror(bytes);
  try {
    s.line.Write(bytes);
    s.lineStuck = false;
    // Bytes a stuck caller did not take are no sign of a moving transfer.
    s.sentSinceMoved += bytes.size();
    if (s.sentSinceMoved >= kRelayProgressBytes) Moved(s);
  } catch (const DeviceTimeout&) {
    s.lineStuck = true;
  } catch (const CarrierLost&) {
    s.lineBroken = true;
  }
  return !s.lineBroken;
}

// Passes the program's output to the line: at most `chunks` reads, fewer when it has no
// more for now; notes the end of its output.
void CopyFromProgram(RelayState& s, int chunks) {
  char buf[kChunk];
  for (int i = 0; s.programOutput && i < chunks; ++i) {
    ssize_t n = ::recv(s.socket, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      if (!PassToLine(s, std::string_view(buf, static_cast<size_t>(n)))) return;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) s.programOutput = false;
      return;
    }
  }
}

// Output still buffered when the program ended belongs to the caller too. `untilStuck`: a
// caller who has stopped taking is not waited for chunk after chunk. `quietMs`: how long
// to wait for more.
void CopyTheRest(RelayState& s, bool untilStuck, int quietMs) {
  const long long end = MonotonicMs() + kDrainMs;
  while (s.programOutput && !s.lineBroken && !(untilStuck && s.lineStuck) &&
         MonotonicMs() < end) {
    pollfd p{s.socket, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&p, 1, quietMs)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) break;
    CopyFromProgram(s, 1);
  }
}

void MoveBothWays(RelayState& s) {
  TakeFromLine(s);
  SendToProgram(s);
  CopyFromProgram(s, 16);
}

}  // namespace

ProgramEnd RelayProgram(Line& line, int socket, ChildProcess& child, RelayLimits limits,
                        const std::function<void(std::string_view)>& mirror) {
  TransparentScope transparent(line);
  RelayState s{line, socket, mirror, {}};
  // One round at least, even for a program that ended at once: the line is looked at before
  // its end is.
  do {
    if (s.lineBroken || !line.Carrier()) {
      child.HangUp(kProgramGraceMs);
      return ProgramEnd::CarrierLost;
    }
    if (const ProgramEnd due = EndDue(limits.deadlineMs); due != ProgramEnd::Exited) {
      child.HangUp(kProgramGraceMs);
      return due;
    }
    if (StoodStill(s, limits.idleMs)) {
      child.HangUp(kProgramGraceMs);
      CopyTheRest(s, true, 0);
      return ProgramEnd::Idle;
    }
    WaitForWork(s, &child);
    MoveBothWays(s);
  } while (!child.Exited());
  CopyTheRest(s, false, kQuietMs);
  child.EndGroup(kProgramGraceMs);
  return ProgramEnd::Exited;
}

ProgramEnd RelayConnection(Line& line, int socket, long long deadlineMs,
                           const std::function<void(std::string_view)>& mirror) {
  TransparentScope transparent(line);
  RelayState s{line, socket, mirror, {}};
  while (s.programOutput) {
    if (s.lineBroken || !line.Carrier()) return ProgramEnd::CarrierLost;
    if (const ProgramEnd due = EndDue(deadlineMs); due != ProgramEnd::Exited) return due;
    WaitForWork(s, nullptr);
    MoveBothWays(s);
  }
  return s.lineBroken ? ProgramEnd::CarrierLost : ProgramEnd::Exited;
}

}  // namespace tolvan
