/*
 * Reads an address by taking one number at a time off the front of a shrinking view, writes it
 * back in the same form, and compares two of them.
 */
#include "data/net_address.h"

#include <charconv>

namespace tolvan {

namespace {

// Reads digits up to `stop` (or the end when stop is 0); false unless all are digits.
bool TakeNumber(std::string_view& text, char stop, int& out) {
  size_t end = stop ? text.find(stop) : text.size();
  // An empty number is refused here, so "21:1/100." fails instead of meaning point 0.
  if (end == std::string_view::npos || end == 0) return false;
  std::string_view digits = text.substr(0, end);
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first non-digit, so the end pointer is what refuses "10x"; an overflow
  // comes back in ec.
  if (ec != std::errc() || ptr != digits.data() + digits.size() || value > 65535) return false;
  out = static_cast<int>(value);
  text.remove_prefix(stop ? end + 1 : end);
  return true;
}

}  // namespace

std::optional<NetAddress> ParseAddress(std::string_view text) {
  NetAddress a;
  if (!TakeNumber(text, ':', a.zone) || !TakeNumber(text, '/', a.net)) return std::nullopt;
  if (text.find('.') != std::string_view::npos) {
    if (!TakeNumber(text, '.', a.node) || !TakeNumber(text, 0, a.point)) return std::nullopt;
  } else if (!TakeNumber(text, 0, a.node)) {
    return std::nullopt;
  }
  return a;
}

std::string FormatAddress(const NetAddress& a) {
  std::string s = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point) s += "." + std::to_string(a.point);
  return s;
}

// Zone 0 matches on either side, so the relation is not transitive: 1:1/5 and 2:1/5 both match
// 0:1/5 but not each other.
bool SameNode(const NetAddress& a, const NetAddress& b) {
  return (a.zone == b.zone || a.zone == 0 || b.zone == 0) && a.net == b.net && a.node == b.node &&
         a.point == b.point;
}

}  // namespace tolvan
