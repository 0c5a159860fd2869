#pragma once
// The answers of a web line to page requests: the fixed table of files it serves and the
// HTTP responses, as pure functions so the choices can be tested without sockets.
#include <string>
#include <string_view>

#include "lines/http_request.h"
#include "lines/web_link.h"

namespace tolvan {

// The whole response to a request that is not a WebSocket upgrade (or to a head that could
// not be parsed, when `request` is null): the page files, 400, 404, 405.
std::string PageResponse(const HttpRequest* request, const WebPageOptions& options);

// The response that opens a WebSocket.
std::string UpgradeResponse(const HttpRequest& request);

// A bare error response: "431 Request Header Fields Too Large", "408 Request Timeout" ...
std::string ErrorResponse(std::string_view status);

// Text made safe to stand in HTML.
std::string HtmlEscaped(std::string_view text);

}  // namespace tolvan
