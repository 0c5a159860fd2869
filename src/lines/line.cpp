// Port map values to line backends.
#include "lines/line.h"

#include <memory>
#include <stdexcept>

#include "lines/port_map_value.h"
#include "lines/rlogin_link.h"
#include "lines/serial_line.h"
#include "lines/ssh_link.h"
#include "lines/virtual_modem.h"
#include "lines/web_link.h"

namespace tolvan {

// The value is parsed here only to check it and learn its kind; each backend is given the whole
// map value, not the parsed address. The error is rethrown with the value in front, so the message
// shows which entry failed.
std::unique_ptr<Line> MakeLine(const std::string& mapValue, const LineOptions& options) {
  PortMapValue value;
  try {
    value = ParsePortMapValue(mapValue);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("port map value \"" + mapValue + "\": " + e.what());
  }
  if (value.kind == "serial") return std::make_unique<SerialLine>(mapValue, options);
  if (value.kind == "telnet")
    return std::make_unique<VirtualModem>(mapValue, Framing::Telnet, options);
  if (value.kind == "rlogin")
    return std::make_unique<VirtualModem>(mapValue, Framing::Raw, options, MakeRloginLink());
  if (value.kind == "ssh")
    return std::make_unique<VirtualModem>(
        mapValue, Framing::Raw, options,
        MakeSshLink(options.homeDir + "/" + kSshHostKeyName, options.logonIdleSeconds));
  if (value.kind == "web") {
    WebPageOptions page{options.webFolder.empty() ? FindWebFolder(TOLVAN_WEB_DIR) : options.webFolder,
                        options.bbsName, options.otherWays, options.webOrigins};
    return std::make_unique<VirtualModem>(mapValue, Framing::Raw, options, MakeWebLink(page));
  }
  // Only "raw" gets here, because ParsePortMapValue throws for a kind it does not know. A kind
  // added to kNetworkKinds without a branch above would also be served as raw TCP.
  return std::make_unique<VirtualModem>(mapValue, Framing::Raw, options);
}

}  // namespace tolvan
