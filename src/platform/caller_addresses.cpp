/*
 * Keeps a shared text file of which node serves which address and refuses a caller whose address
 * already has its full number of calls. Admitting and releasing both work the same way: under the
 * file lock they read the lines of the other live nodes, then write the whole file anew, with or
 * without a line for this node. An empty path turns both into no-ops.
 */
#include "platform/caller_addresses.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace tolvan {

namespace {

struct Entry {
  std::string node;
  long pid = 0;
  std::string address;
};

bool ProcessAlive(long pid) {
  // kill() takes 0 and negative numbers as process groups, so such a pid from the file must not
  // reach it.
  if (pid <= 0) return false;
  // Signal 0 only tests for existence. EPERM also means alive: the process is there but belongs to
  // another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The entries of live processes other than this node's own.
std::vector<Entry> OtherLiveEntries(const CallerAddressBook& book) {
  std::vector<Entry> entries;
  auto reader = LineReader::TryOpen(book.path);
  if (!reader) return entries;
  std::string line;
  while (reader->Next(line)) {
    std::istringstream fields(line);
    Entry entry;
    // A line that does not parse is skipped, and so is gone after the next write.
    if (!(fields >> entry.node >> entry.pid >> entry.address)) continue;
    if (entry.node == book.node || !ProcessAlive(entry.pid)) continue;
    entries.push_back(entry);
  }
  return entries;
}

void WriteEntries(const CallerAddressBook& book, const std::vector<Entry>& entries) {
  std::vector<std::string> lines;
  for (const Entry& e : entries)
    lines.push_back(e.node + " " + std::to_string(e.pid) + " " + e.address);
  WriteFileAtomic(book.path, CrLfLines(lines));
}

}  // namespace

bool AdmitCallerAddress(const CallerAddressBook& book, const std::string& address) {
  if (book.path.empty() || address.empty()) return true;
  // Held from the read to the write; otherwise two nodes could both count the last place as free.
  FileLock lock(book.path);
  std::vector<Entry> entries = OtherLiveEntries(book);
  int held = 0;
  for (const Entry& e : entries) held += e.address == address;
  // With a limit of 2, one call elsewhere lets this one in as the second; two refuse it.
  if (book.maxCallsPerAddress > 0 && held >= book.maxCallsPerAddress) {
    // A refusal still rewrites the file, which drops dead processes and any earlier line of this
    // node.
    WriteEntries(book, entries);
    return false;
  }
  entries.push_back({book.node, static_cast<long>(getpid()), address});
  WriteEntries(book, entries);
  return true;
}

void ReleaseCallerAddress(const CallerAddressBook& book) {
  if (book.path.empty()) return;
  FileLock lock(book.path);
  WriteEntries(book, OtherLiveEntries(book));
}

std::string PeerAddress(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "";
  char text[INET6_ADDRSTRLEN] = "";
  if (peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&peer);
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
      inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text);
    else
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
  }
  return text;
}

}  // namespace tolvan
