#pragma once
// ftn.cnf in the board's home: "key = value" lines with '#' comments, and one
// "area TAG BASENUMBER" line per networked base.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/address.h"

namespace ftn {

struct AreaLink {
  std::string tag;  // upper case
  int baseNumber = 0;
};

struct FtnConfig {
  Address address;
  Address uplink;
  std::string password;
  std::string inbound;
  std::string outbound;
  std::vector<AreaLink> areas;

  const AreaLink* AreaByTag(std::string_view tag) const;
};

// The parsed file, or the first fault found ("line 4: uplink is not an address").
struct ConfigResult {
  std::optional<FtnConfig> config;
  std::string error;
};

ConfigResult ParseFtnConfig(std::string_view text);

}  // namespace ftn
