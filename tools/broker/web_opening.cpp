/*
 * Sorts a web connection's first bytes into a call for a node, an answer to send back, or a wait
 * for more. JudgeWebHead checks the size and the end of the head, then hands the parsed request to
 * JudgeRequest. There a WebSocket upgrade of /ws must pass the Origin and Host checks, while other
 * requests get their answer from PageResponse. Each refusal carries its log text beside the
 * response.
 */
#include "broker/web_opening.h"

#include <optional>

#include "lines/http_request.h"
#include "lines/web_page.h"
#include "text/log_text.h"

namespace tolvan {

namespace {

constexpr size_t kShownField = 80;  // of a refused request's Origin or Host, in the log

WebOpening Refused(const std::string& status, const std::string& reason) {
  return {false, ErrorResponse(status), status + ": " + reason};
}

// A field the client chose, as the log shows it.
std::string Shown(const HttpRequest& request, const std::string& name) {
  auto it = request.headers.find(name);
  if (it == request.headers.end()) return "(none)";
  // The client chose this text, so it is cut to kShownField bytes before its control characters
  // are made visible for the log.
  return VisibleControls(std::string_view(it->second).substr(0, kShownField));
}

WebOpening JudgeRequest(const std::optional<HttpRequest>& request, const WebPageOptions& page) {
  if (!request) return Refused("400 Bad Request", "not an HTTP request");
  // An upgrade on a path other than /ws is answered as a page request and never becomes a call.
  if (!(IsWebSocketUpgrade(*request) && request->path == "/ws")) {
    std::string response = PageResponse(&*request, page);
    if (response.starts_with("HTTP/1.1 200 ")) return {false, std::move(response), ""};
    // Skips the nine characters of "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" is logged as "404 Not
    // Found".
    const std::string status = response.substr(9, response.find("\r\n") - 9);
    const std::string asked = request->method + " " + request->path.substr(0, kShownField);
    return {false, std::move(response), status + ": " + VisibleControls(asked)};
  }
  if (!IsOwnOrigin(*request, page.origins))
    return Refused("403 Forbidden", "a WebSocket from another page, Origin " +
                                        Shown(*request, "origin"));
  if (!IsOwnHost(*request, page.origins))
    return Refused("403 Forbidden", "a WebSocket for a name not in webOrigins, Host " +
                                        Shown(*request, "host"));
  return {true, "", ""};
}

}  // namespace

HeadState JudgeWebHead(std::string_view bytes, const WebPageOptions& page) {
  const size_t end = RequestHeadEnd(bytes);
  // Tested before waiting, so a client that never ends its head is refused once it has sent more
  // than kMaxRequestHead bytes. A head that has ended gets 4 bytes more.
  if ((end == std::string_view::npos && bytes.size() > kMaxRequestHead) ||
      (end != std::string_view::npos && end > kMaxRequestHead + 4))
    return {false, Refused("431 Request Header Fields Too Large",
                           "a request head over " + std::to_string(kMaxRequestHead) + " bytes")};
  if (end == std::string_view::npos) return {true, {}};
  return {false, JudgeRequest(ParseHttpRequest(bytes.substr(0, end - 2)), page)};
}

}  // namespace tolvan
