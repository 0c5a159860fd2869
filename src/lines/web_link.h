#pragma once
// Web lines: each connection is one HTTP request. GET of the terminal page and its files is
// answered and closed without ringing the node; GET /ws with a WebSocket upgrade becomes the
// call (wslay does the framing). Nothing but the page's own files is ever served.
#include <memory>
#include <string>

#include "lines/link_protocol.h"

namespace tolvan {

struct WebPageOptions {
  std::string folder;     // index.html, tolvan.js, tolvan.css and node_modules/@xterm/xterm
  std::string bbsName;    // the page's title
  std::string otherWays;  // how else to call, shown under the terminal ("telnet ...")
  std::string origins;    // pages besides the board's own that may open a call (webOrigins)
};

std::unique_ptr<LinkProtocol> MakeWebLink(const WebPageOptions& options);

// <prefix>/share/tolvan/web beside the running program's <prefix>/bin when it holds the
// page, else `fallback` (the source tree's web/ folder).
std::string FindWebFolder(const std::string& fallback);

}  // namespace tolvan
