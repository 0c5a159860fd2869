#pragma once
// Network addresses zone:net/node[.point].
#include <optional>
#include <string>
#include <string_view>

namespace ftn {

struct Address {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  bool operator==(const Address&) const = default;
};

// "21:1/100" or "21:1/100.5"; nothing for any other form or a number out of 0..65535.
std::optional<Address> ParseAddress(std::string_view text);
// The 4D form without a zero point: "21:1/100", "21:1/100.5".
std::string FormatAddress(const Address& a);

}  // namespace ftn
