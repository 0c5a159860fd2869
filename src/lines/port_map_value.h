#pragma once
// The values of the port map in system.cnf, as the node and the line broker read them: a
// network line ("telnet:127.0.0.1:2323") or a serial device ("/dev/ttyS0"). The kinds of
// network line are one table, so a new kind is one more row.
#include <map>
#include <string>

namespace tolvan {

// Every kind of network line the broker listens on and a node answers, as written before
// the value's first colon.
inline constexpr const char* kNetworkKinds[] = {"telnet", "raw", "rlogin", "ssh", "web"};

struct PortMapValue {
  std::string kind;     // a network kind's name, or "serial"
  std::string address;  // ADDRESS:PORT of a network line, the device path of a serial one
};

// Parses one value; throws std::invalid_argument saying what is wrong with it.
PortMapValue ParsePortMapValue(const std::string& value);

// Empty when every entry of the map can be served; otherwise a message naming the first bad
// entry's key and value and what is wrong with it.
std::string PortMapError(const std::map<std::string, std::string>& portMap);

}  // namespace tolvan
