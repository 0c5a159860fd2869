/*
 * Derives two things from the settings' port map: the distinct network lines to listen on, and a
 * short text with the telnet and SSH commands for callers.
 */
#include "broker/broker_lines.h"

#include <algorithm>
#include <stdexcept>

#include "lines/port_map_value.h"

namespace tolvan {

std::vector<BrokerLine> NetworkLines(const SystemSettings& settings) {
  std::vector<BrokerLine> lines;
  for (const auto& [port, value] : settings.portMap) {
    PortMapValue parsed;
    try {
      parsed = ParsePortMapValue(value);
    } catch (const std::invalid_argument&) {
      continue;  // PortMapError has stopped the broker before
    }
    if (parsed.kind == "serial") continue;
    // Ports may share a value; comparing the whole text lists it once, at its first place.
    bool known = std::any_of(lines.begin(), lines.end(),
                             [&](const BrokerLine& line) { return line.value == value; });
    if (!known) lines.push_back({value, parsed.kind, parsed.address});
  }
  return lines;
}

std::string OtherWaysToCall(const SystemSettings& settings) {
  std::string telnet, ssh;
  for (const auto& [port, value] : settings.portMap) {
    size_t colon = value.rfind(':');
    if (colon == std::string::npos) continue;
    std::string host = value.substr(value.find(':') + 1, colon - value.find(':') - 1);
    if (telnet.empty() && value.starts_with("telnet:"))
      telnet = "telnet " + host + " " + value.substr(colon + 1);
    if (ssh.empty() && value.starts_with("ssh:"))
      ssh = "ssh -p " + value.substr(colon + 1) + " guest@" + host;
  }
  if (!telnet.empty() && !ssh.empty()) return telnet + "  or  " + ssh;
  // At most one is filled here, so joining them gives that one or an empty text.
  return telnet + ssh;
}

}  // namespace tolvan
