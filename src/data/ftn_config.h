#pragma once
// ftn.cnf in the board's home: "key = value" lines with '#' comments. Our addresses (one
// "address" line per zone; the first is the main one, and an address with a point makes the
// board a point of its uplink), binkd's folders, and one block per uplink: a line
// "uplink ADDRESS", then its "password", "areafixPassword" and "area TAG BASENUMBER" lines.
// The older form of one uplink, "uplink = ADDRESS" with its lines anywhere, reads the same.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/net_address.h"

namespace tolvan {

inline constexpr const char* kFtnConfigFile = "ftn.cnf";

struct AreaLink {
  std::string tag;  // upper case
  int baseNumber = 0;
};

struct Uplink {
  NetAddress address;
  std::string password;
  std::string areafixPassword;
  std::vector<AreaLink> areas;
};

struct FtnConfig {
  std::vector<NetAddress> addresses;
  std::vector<Uplink> uplinks;
  std::string inbound;
  std::string outbound;

  // The main address.
  const NetAddress& Main() const { return addresses.front(); }
  // Our address in `zone` (the main one when we have none there).
  const NetAddress& AkaFor(int zone) const;
  // Whether `a` is one of our addresses (zone 0 matching any zone).
  bool IsOurs(const NetAddress& a) const;
  // The uplink of that address (zone 0 matching any zone), or nothing.
  const Uplink* UplinkAt(const NetAddress& a) const;
  // The uplink that carries netmail for `zone`: the first one in that zone, else the first.
  const Uplink& RouteFor(int zone) const;
  // The area of that tag and the uplink that carries it.
  const AreaLink* AreaByTag(std::string_view tag, const Uplink** from = nullptr) const;
};

// The parsed file, or the first fault found ("line 4: uplink is not an address").
struct ConfigResult {
  std::optional<FtnConfig> config;
  std::string error;
};

ConfigResult ParseFtnConfig(std::string_view text);

}  // namespace tolvan
