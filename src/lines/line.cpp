// Port map values to line backends.
#include "lines/line.h"

#include <memory>
#include <stdexcept>

#include "lines/rlogin_link.h"
#include "lines/serial_line.h"
#include "lines/ssh_link.h"
#include "lines/virtual_modem.h"
#include "lines/web_link.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

// The address is the broker's to listen on; the node only checks that it is one.
bool Checked(const std::string& address) {
  ParseTcpAddress(address);
  return true;
}

}  // namespace

std::unique_ptr<Line> MakeLine(const std::string& mapValue, const LineOptions& options) {
  auto tcp = [&](const std::string& prefix) {
    return mapValue.compare(0, prefix.size(), prefix) == 0 ? mapValue.substr(prefix.size())
                                                           : std::string();
  };
  try {
    if (std::string rest = tcp("telnet:"); !rest.empty() && Checked(rest))
      return std::make_unique<VirtualModem>(mapValue, Framing::Telnet, options);
    if (std::string rest = tcp("raw:"); !rest.empty() && Checked(rest))
      return std::make_unique<VirtualModem>(mapValue, Framing::Raw, options);
    if (std::string rest = tcp("rlogin:"); !rest.empty() && Checked(rest))
      return std::make_unique<VirtualModem>(mapValue, Framing::Raw, options, MakeRloginLink());
    if (std::string rest = tcp("ssh:"); !rest.empty() && Checked(rest))
      return std::make_unique<VirtualModem>(
          mapValue, Framing::Raw, options,
          MakeSshLink(options.homeDir + "/" + kSshHostKeyName, options.logonIdleSeconds));
    if (std::string rest = tcp("web:"); !rest.empty() && Checked(rest)) {
      WebPageOptions page{options.webFolder.empty() ? FindWebFolder(TOLVAN_WEB_DIR)
                                                    : options.webFolder,
                          options.bbsName, options.otherWays, options.webOrigins};
      return std::make_unique<VirtualModem>(mapValue, Framing::Raw, options, MakeWebLink(page));
    }
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("port map value \"" + mapValue + "\": " + e.what());
  }
  if (!mapValue.empty() && mapValue[0] == '/')
    return std::make_unique<SerialLine>(mapValue, options);
  throw std::invalid_argument("port map value \"" + mapValue +
                              "\" is none of telnet:ADDRESS:PORT, raw:ADDRESS:PORT, rlogin:ADDRESS:PORT, "
                              "ssh:ADDRESS:PORT, web:ADDRESS:PORT or a device path such as /dev/ttyS0");
}

}  // namespace tolvan
