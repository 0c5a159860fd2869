#pragma once
// Network addresses zone:net/node[.point], as echomail and netmail name boards and points.
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct NetAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  bool operator==(const NetAddress&) const = default;
};

// "21:1/100" or "21:1/100.5"; nothing for any other form or a number out of 0..65535.
std::optional<NetAddress> ParseAddress(std::string_view text);
// The 4D form without a zero point: "21:1/100", "21:1/100.5".
std::string FormatAddress(const NetAddress& a);
// The same node, zone 0 standing for any zone (as older packets write it).
bool SameNode(const NetAddress& a, const NetAddress& b);

}  // namespace tolvan
