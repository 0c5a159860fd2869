#pragma once
// The web page over HTTP, through cpp-httplib: requests become WebRequests, one at a time.
#include <string>

#include "webadmin/web_admin.h"

namespace webadmin {

// Listens on `address` ("HOST:PORT") until SIGTERM or SIGINT; the exit status. `ready` is
// called once the port is bound.
int Serve(WebAdmin& admin, const std::string& address, void (*ready)(const std::string&));

}  // namespace webadmin
