/*
 * Turns the configuration text into an FtnConfig, or into the first fault with its line number,
 * and answers lookups on the result. The parser takes one line at a time and carries state between
 * them: password and area lines go to whichever uplink is current, so their place in the text
 * matters once a block has begun. What must be present is checked only after the last line. The
 * lookups scan in file order, so the first match wins.
 */
#include "data/ftn_config.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace tolvan {

namespace {

// The fault text in Setting spells out the 8, so the two have to change together.
constexpr size_t kPasswordMax = 8;

// CR counts as blank here, so lines ended CR LF read like those ended LF.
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

// The blank after the word is part of the test: "areafixPassword = X" begins with "area" too, but
// an "f" follows, so it is left for Setting.
bool StartsWithWord(const std::string& line, const char* word) {
  const std::string w(word);
  return line.size() > w.size() && line.starts_with(w) && (line[w.size()] == ' ' || line[w.size()] == '\t');
}

// "area TAG BASENUMBER"; nothing for any other form.
std::optional<AreaLink> ParseArea(const std::string& line) {
  // The caller has matched "area" and one blank, so five characters are there to skip.
  std::istringstream words(line.substr(5));
  std::string tag, base, extra;
  words >> tag >> base >> extra;
  int value = 0;
  auto [p, ec] = std::from_chars(base.data(), base.data() + base.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" is caught by `p` not
  // reaching the end; a missing number shows in `ec`.
  if (tag.empty() || ec != std::errc() || p != base.data() + base.size() || value < 1 ||
      !extra.empty())
    return std::nullopt;
  return AreaLink{Upper(tag), value};
}

class Parser {
 public:
  ConfigResult Run(std::string_view text) {
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
      ++number_;
      // The '#' is looked for anywhere in the line, so no value can hold one. Blank and comment
      // lines have been counted by then, which keeps the number in a fault equal to the line's
      // place in the file.
      std::string line = Trim(raw.substr(0, raw.find('#')));
      if (line.empty()) continue;
      if (std::string fault = Line(line); !fault.empty())
        return {std::nullopt, "line " + std::to_string(number_) + ": " + fault};
    }
    return Finish();
  }

 private:
  // Handles one trimmed line and returns the fault text, empty when the line was accepted; Run
  // stops at the first fault.
  std::string Line(const std::string& line) {
    if (StartsWithWord(line, "area")) {
      auto area = ParseArea(line);
      if (!area) return "an area line is \"area TAG BASENUMBER\"";
      // `loose_` joins the uplinks only in Finish, so it is searched separately. Tags are already
      // upper case here, so "Chat" and "CHAT" are the same area.
      if (c_.AreaByTag(area->tag) || HasArea(loose_, area->tag)) {
        // The tag is read again from the line because the fault quotes it as typed.
        std::istringstream words(line.substr(5));
        std::string typed;
        words >> typed;
        return "area " + typed + " is named twice";
      }
      Current().areas.push_back(*area);
      return "";
    }
    // An '=' marks the older form, which falls through to Setting.
    if (StartsWithWord(line, "uplink") && line.find('=') == std::string::npos) {
      auto a = ParseAddress(Trim(line.substr(6)));
      if (!a) return "uplink is not an address zone:net/node[.point]";
      c_.uplinks.push_back(Uplink{*a, "", "", {}});
      inBlock_ = true;
      return "";
    }
    // Only the first '=' splits the line, so a value may hold more of them.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return "expected \"key = value\"";
    return Setting(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }

  std::string Setting(const std::string& key, const std::string& value) {
    if (key == "address") {
      auto a = ParseAddress(value);
      if (!a) return "address is not an address zone:net/node[.point]";
      // AkaFor picks our address by zone alone, so a second one in a zone could never be chosen.
      for (const NetAddress& had : c_.addresses)
        if (had.zone == a->zone) return "a second address in zone " + std::to_string(a->zone);
      c_.addresses.push_back(*a);
    } else if (key == "uplink") {
      auto a = ParseAddress(value);
      if (!a) return "uplink is not an address zone:net/node[.point]";
      // Kept aside until Finish, since its password and area lines may come before it.
      loose_.address = *a;
      haveLoose_ = true;
    } else if (key == "password" || key == "areafixPassword") {
      if (value.size() > kPasswordMax) return "the " + key + " is at most 8 characters";
      (key == "password" ? Current().password : Current().areafixPassword) = value;
    } else if (key == "inbound") {
      c_.inbound = value;
    } else if (key == "outbound") {
      c_.outbound = value;
    } else {
      return "unknown key " + key;
    }
    return "";
  }

  static bool HasArea(const Uplink& u, const std::string& tag) {
    for (const AreaLink& a : u.areas)
      if (a.tag == tag) return true;
    return false;
  }

  // The lines of the older form belong to the one uplink of "uplink = ".
  Uplink& Current() { return inBlock_ ? c_.uplinks.back() : loose_; }

  ConfigResult Finish() {
    if (haveLoose_) {
      // The older form's uplink goes in front of the blocks, which makes it the one RouteFor falls
      // back on.
      c_.uplinks.insert(c_.uplinks.begin(), loose_);
    } else if (!loose_.areas.empty() || !loose_.password.empty()) {
      return {std::nullopt, "password and area lines before the first uplink"};
    }
    // Main and RouteFor call front() without a test; these two checks are what makes that valid
    // for a parsed configuration.
    if (c_.addresses.empty()) return {std::nullopt, "no address is set"};
    if (c_.uplinks.empty()) return {std::nullopt, "no uplink is set"};
    if (c_.inbound.empty() || c_.outbound.empty())
      return {std::nullopt, "inbound and outbound must both be set"};
    return {c_, ""};
  }

  FtnConfig c_;
  Uplink loose_;
  bool haveLoose_ = false;
  bool inBlock_ = false;
  int number_ = 0;
};

}  // namespace

const NetAddress& FtnConfig::AkaFor(int zone) const {
  for (const NetAddress& a : addresses)
    if (a.zone == zone) return a;
  return Main();
}

bool FtnConfig::IsOurs(const NetAddress& a) const {
  for (const NetAddress& ours : addresses)
    if (SameNode(ours, a)) return true;
  return false;
}

// The pointer leads into `uplinks` and is good only while that vector lives unchanged.
const Uplink* FtnConfig::UplinkAt(const NetAddress& a) const {
  for (const Uplink& u : uplinks)
    if (SameNode(u.address, a)) return &u;
  return nullptr;
}

const Uplink& FtnConfig::RouteFor(int zone) const {
  for (const Uplink& u : uplinks)
    if (u.address.zone == zone) return u;
  return uplinks.front();
}

// The comparison is exact and parsed tags are upper case, so `tag` must be upper case as well.
// `from` is left untouched when no area matches.
const AreaLink* FtnConfig::AreaByTag(std::string_view tag, const Uplink** from) const {
  for (const Uplink& u : uplinks) {
    for (const AreaLink& a : u.areas) {
      if (a.tag != tag) continue;
      if (from) *from = &u;
      return &a;
    }
  }
  return nullptr;
}

ConfigResult ParseFtnConfig(std::string_view text) { return Parser().Run(text); }

}  // namespace tolvan
