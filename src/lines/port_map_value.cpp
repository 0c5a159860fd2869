/*
 * Splits port map values into kind and address, and checks a whole map by parsing each value and
 * turning the first exception into text.
 */
#include "lines/port_map_value.h"

#include <stdexcept>

#include "os/socket_util.h"

namespace tolvan {

namespace {

std::string KnownForms() {
  std::string forms;
  for (const char* kind : kNetworkKinds) forms += std::string(kind) + ":ADDRESS:PORT, ";
  return forms + "or a device path such as /dev/ttyS0";
}

}  // namespace

PortMapValue ParsePortMapValue(const std::string& value) {
  // The leading slash alone marks a device; its existence is not checked.
  if (value.starts_with('/')) return {"serial", value};
  const size_t colon = value.find(':');
  const std::string kind = value.substr(0, colon);
  for (const char* known : kNetworkKinds) {
    // Without a colon `kind` is the whole value, so a bare "telnet" would match if this test were
    // missing.
    if (colon == std::string::npos || kind != known) continue;
    const std::string address = value.substr(colon + 1);
    ParseTcpAddress(address);  // the broker's to listen on; the node only checks it
    return {kind, address};
  }
  throw std::invalid_argument("none of " + KnownForms());
}

std::string PortMapError(const std::map<std::string, std::string>& portMap) {
  // The map is walked in key order, so "first" means the lowest key.
  for (const auto& [key, value] : portMap) {
    try {
      ParsePortMapValue(value);
    } catch (const std::invalid_argument& e) {
      return "system.cnf: " + key + " = " + value + ": " + e.what();
    }
  }
  return "";
}

}  // namespace tolvan
