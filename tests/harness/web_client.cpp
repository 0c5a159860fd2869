#include "harness/web_client.h"

#include <poll.h>
#include <unistd.h>

#include "harness/e2e_flows.h"
#include "os/socket_util.h"

namespace tolvan::test {

std::string Ask(int port, const std::string& request) {
  int fd = ConnectTcp({"127.0.0.1", port});
  if (fd < 0) return "";
  std::string got;
  std::string_view rest = request;
  while (!rest.empty()) {
    try {
      rest.remove_prefix(SendSome(fd, rest));
    } catch (const std::exception&) {
      break;  // the node refused the rest and closed
    }
    // SendSome may take part of the request. Two seconds without room for more end the sending,
    // and the answer is still read.
    if (!rest.empty() && !WaitWritable(fd, 2000)) break;
  }
  char buffer[8192];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Five seconds of silence also end the read, so the result can be a partial answer.
    if (poll(&p, 1, 5000) <= 0) break;
    long n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) break;  // the node closed the connection
    got.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return got;
}

std::string Get(int port, const std::string& path) {
  return Ask(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

int OpenWebSocket(int port, std::string& got, int ms, const std::string& until,
                  const std::string& fromHost, const std::string& origin) {
  const std::string upgrade =
      "GET /ws HTTP/1.1\r\nHost: x\r\nOrigin: " + origin + "\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
  int fd = ConnectTcp({"127.0.0.1", port}, fromHost);
  if (fd < 0) return -1;
  SendSome(fd, upgrade);
  char buffer[4096];
  // With no `until`, the blank line after the response headers ends the wait. The reference keeps
  // the temporary string alive.
  const std::string& wanted = until.empty() ? std::string("\r\n\r\n") : until;
  for (int waited = 0; waited < ms && !Contains(got, wanted); waited += 20) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      long n = ReadSome(fd, buffer, sizeof buffer);
      if (n < 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
  return fd;
}

}  // namespace tolvan::test
