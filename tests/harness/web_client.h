#pragma once
// A bare browser for the web lines: one HTTP request on its own connection, or a WebSocket
// upgrade and what the node sends over it.
#include <string>

namespace tolvan::test {

// One request on its own connection; everything answered until the other side closed.
std::string Ask(int port, const std::string& request);
// A GET of `path` with a Host field.
std::string Get(int port, const std::string& path);

// A bare WebSocket call: the upgrade (with `origin` as its Origin, for Host "x"), then what
// the other side sends within `ms` (frames and all), or until `until`, in `got`. The
// connection, or -1 when nobody listened.
int OpenWebSocket(int port, std::string& got, int ms = 1000, const std::string& until = "",
                  const std::string& fromHost = "", const std::string& origin = "http://x");

}  // namespace tolvan::test
