#pragma once
// Lines behind a proxy that speaks the PROXY protocol (HAProxy, nginx): system.cnf's
// proxyFrom names, per port, the proxy's own addresses. A connection to such a line from one
// of them starts with the header that names the real caller, and is refused without one; a
// connection from anywhere else is a caller like any other, whatever it sends.
#include <map>
#include <string>
#include <vector>

#include "broker/proxy_header.h"
#include "config/settings.h"

namespace tolvan {

// Port map value of a line ("telnet:0.0.0.0:2323") -> the proxy's addresses, as
// UsualAddressForm writes them.
using ProxyFronts = std::map<std::string, std::vector<std::string>>;

// Reads proxyFrom, "COM6=127.0.0.1 COM7=10.0.0.5,::1": blank-separated ports, each with its
// comma-separated addresses. What cannot be used (a port that is no network line, a word
// that is no address) is left out and described in `problems`.
ProxyFronts ReadProxyFronts(const SystemSettings& settings, std::vector<std::string>& problems);

// Whether a connection to `line` from `address` must start with a PROXY header.
bool FromProxy(const ProxyFronts& fronts, const std::string& line, const std::string& address);

// Takes what has arrived of the header on the connection `fd` into `got` (bytes of earlier
// calls), never a byte past its end: the caller's own bytes stay for whoever reads next.
// Incomplete while more is to come; Invalid also when the connection closed.
ProxyHeader ReadProxyHeader(int fd, std::string& got);

}  // namespace tolvan
