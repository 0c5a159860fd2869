/*
 * Parses the configuration text in one pass: the comment is cut off, then the line is taken as an
 * area link or as a key and its value. The first fault ends the parse with its line number and no
 * configuration. The required keys are checked after the last line, so those messages carry no
 * number.
 */
#include "ftn/ftn_config.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace ftn {

namespace {

std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Compares exactly, so the caller passes the tag in upper case, as the parser stores it. The
// pointer leads into `areas` and may dangle once that vector grows.
const AreaLink* FtnConfig::AreaByTag(std::string_view tag) const {
  for (const AreaLink& a : areas)
    if (a.tag == tag) return &a;
  return nullptr;
}

ConfigResult ParseFtnConfig(std::string_view text) {
  FtnConfig c;
  bool haveAddress = false, haveUplink = false;
  std::istringstream in{std::string(text)};
  int number = 0;
  auto fail = [&](const std::string& what) {
    return ConfigResult{std::nullopt, "line " + std::to_string(number) + ": " + what};
  };
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    // The cut comes before the value is looked at, so a '#' inside a password or a path ends it
    // there.
    std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    if (line.starts_with("area ") || line.starts_with("area\t")) {
      std::istringstream words(line.substr(5));
      std::string tag, base, extra;
      words >> tag >> base >> extra;
      int value = 0;
      // The number must fill the whole word: "12x" stops at the x and is refused, as are 0,
      // negative numbers and values too big for an int.
      auto [p, ec] = std::from_chars(base.data(), base.data() + base.size(), value);
      if (tag.empty() || ec != std::errc() || p != base.data() + base.size() || value < 1 ||
          !extra.empty())
        return fail("an area line is \"area TAG BASENUMBER\"");
      // Both sides are upper case, so "Chat" and "CHAT" count as one area.
      if (c.AreaByTag(Upper(tag))) return fail("area " + tag + " is named twice");
      c.areas.push_back({Upper(tag), value});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) return fail("expected \"key = value\"");
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (key == "address" || key == "uplink") {
      auto a = ParseAddress(value);
      if (!a) return fail(key + " is not an address zone:net/node[.point]");
      (key == "address" ? c.address : c.uplink) = *a;
      (key == "address" ? haveAddress : haveUplink) = true;
    } else if (key == "password") {
      if (value.size() > 8) return fail("the password is at most 8 characters");
      c.password = value;
    } else if (key == "inbound") {
      c.inbound = value;
    } else if (key == "outbound") {
      c.outbound = value;
    } else {
      return fail("unknown key " + key);
    }
  }
  number = 0;
  if (!haveAddress) return {std::nullopt, "no address is set"};
  if (!haveUplink) return {std::nullopt, "no uplink is set"};
  if (c.inbound.empty() || c.outbound.empty())
    return {std::nullopt, "inbound and outbound must both be set"};
  return {c, ""};
}

}  // namespace ftn
