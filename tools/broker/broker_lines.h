#pragma once
// The network lines of a board, as its port map names them: what the line broker listens on.
#include <string>
#include <vector>

#include "config/settings.h"

namespace tolvan {

struct BrokerLine {
  std::string value;    // the port map value, as the nodes name their line: "ssh:0.0.0.0:2222"
  std::string kind;     // telnet, raw, rlogin, ssh or web
  std::string address;  // ADDRESS:PORT
};

// Each network line of the port map once (serial devices are the nodes' own), in the map's
// order of port names.
std::vector<BrokerLine> NetworkLines(const SystemSettings& settings);

// The web page's note on the other ways in: the first telnet and SSH lines of the port map.
std::string OtherWaysToCall(const SystemSettings& settings);

}  // namespace tolvan
