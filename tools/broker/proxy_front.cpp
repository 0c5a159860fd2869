/*
 * Turns the proxyFrom setting into a table of proxy addresses per line, and takes the PROXY header
 * off a connection. ReadProxyFronts fills the table word by word, collecting complaints instead of
 * stopping at the first, and FromProxy looks a connection up in it. ReadProxyHeader peeks at the
 * socket, lets ParseProxyHeader judge the bytes and then removes the header's alone, with an
 * unfinished header carried from call to call in `got`.
 */
#include "broker/proxy_front.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "broker/broker_lines.h"

namespace tolvan {

namespace {

// The addresses of one "PORT=ADDRESS,ADDRESS" word.
void ReadFront(const SystemSettings& settings, const std::string& word, ProxyFronts& fronts,
               std::vector<std::string>& problems) {
  const size_t eq = word.find('=');
  // Without a '=' `eq` is npos and this is the whole word; the check below returns before `eq` + 1
  // is used.
  const std::string port = word.substr(0, eq);
  const std::string line = settings.PortBackend(port);
  const std::vector<BrokerLine> network = NetworkLines(settings);
  const bool isNetwork = std::any_of(network.begin(), network.end(),
                                     [&](const BrokerLine& l) { return l.value == line; });
  if (eq == std::string::npos || !isNetwork) {
    problems.push_back("proxyFrom: \"" + word + "\" names no network line of the port map");
    return;
  }
  std::stringstream addresses(word.substr(eq + 1));
  for (std::string address; std::getline(addresses, address, ',');) {
    // FromProxy compares plain text, so "0:0::1" has to be stored as "::1" to match.
    const std::string usual = UsualAddressForm(address);
    if (usual.empty())
      problems.push_back("proxyFrom: \"" + address + "\" is no IP address");
    else
      fronts[line].push_back(usual);
  }
}

// Removes bytes that ReadProxyHeader has just peeked at, so they have already arrived and
// MSG_DONTWAIT costs nothing. `count` must not exceed kMaxProxyHeader, the size of the buffer.
bool Take(int fd, size_t count) {
  char buffer[kMaxProxyHeader];
  while (count > 0) {
    const ssize_t n = ::recv(fd, buffer, count, MSG_DONTWAIT);
    if (n > 0)
      count -= static_cast<size_t>(n);
    else if (n == 0 || errno != EINTR)
      return false;
  }
  return true;
}

}  // namespace

ProxyFronts ReadProxyFronts(const SystemSettings& settings, std::vector<std::string>& problems) {
  ProxyFronts fronts;
  std::stringstream words(settings.proxyFrom);
  for (std::string word; words >> word;) ReadFront(settings, word, fronts, problems);
  return fronts;
}

bool FromProxy(const ProxyFronts& fronts, const std::string& line, const std::string& address) {
  auto it = fronts.find(line);
  return it != fronts.end() &&
         std::find(it->second.begin(), it->second.end(), address) != it->second.end();
}

ProxyHeader ReadProxyHeader(int fd, std::string& got) {
  char buffer[kMaxProxyHeader];
  const ssize_t n = ::recv(fd, buffer, kMaxProxyHeader - got.size(), MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    return {ProxyHeader::Incomplete, 0, ""};
  if (n <= 0) return {ProxyHeader::Invalid, 0, ""};
  const std::string seen = got + std::string(buffer, static_cast<size_t>(n));
  ProxyHeader header = ParseProxyHeader(seen);
  if (header.state == ProxyHeader::Invalid) return header;
  // With 10 bytes in `got` and 50 peeked, a 28-byte header takes 18 more and leaves 32 to the
  // caller. The difference cannot go below zero: `got` was Incomplete before, so it is shorter
  // than the header. While Incomplete, every peeked byte belongs to the header.
  const size_t take = header.state == ProxyHeader::Complete ? header.length - got.size()
                                                            : static_cast<size_t>(n);
  if (!Take(fd, take)) return {ProxyHeader::Invalid, 0, ""};
  got = seen.substr(0, got.size() + take);
  return header;
}

}  // namespace tolvan
