#pragma once
// The few HTTP/1.1 requests a web line answers, as a pure parser over the request head: the
// request line and the header fields, and the WebSocket upgrade of RFC 6455 checked and
// answered.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// Longest request head taken (request line and header fields); a longer one is refused.
inline constexpr size_t kMaxRequestHead = 8192;

struct HttpRequest {
  std::string method;
  std::string path;  // the target without its query
  std::string version;
  std::map<std::string, std::string> headers;  // names in lower case, values trimmed
};

// Parses a complete head (up to and without the blank line). Nullopt when it is not a valid
// HTTP/1.x request: a bad request line, a target not starting with '/', a field without a
// name or colon, control bytes.
std::optional<HttpRequest> ParseHttpRequest(std::string_view head);

// Where the head ends in `bytes` (just past CR LF CR LF), or npos when it has not ended.
size_t RequestHeadEnd(std::string_view bytes);

// True when the request asks for a WebSocket: GET, HTTP/1.1, "Upgrade: websocket",
// "Connection" naming "upgrade", version 13 and a 16-byte key in base64.
bool IsWebSocketUpgrade(const HttpRequest& request);

// True when the request's Origin is the board's own page: the origin's host and port are
// the request's Host (http or https, a default port written or not), or the origin is one
// of `allowedOrigins` (blank- or comma-separated, "https://bbs.example.org", for a page
// served through a proxy). A request without an Origin is not a page's and is refused, so
// a page elsewhere cannot open a call from its visitor's browser.
bool IsOwnOrigin(const HttpRequest& request, std::string_view allowedOrigins);

// True when `allowedOrigins` is empty, or when the request's Host (its port aside) is the
// host of one of them: a page under another name that resolves to the board (DNS
// rebinding) is not the board's own, though its Origin and Host agree.
bool IsOwnHost(const HttpRequest& request, std::string_view allowedOrigins);

// The Sec-WebSocket-Accept value for a key: base64 of SHA-1 of key + the protocol's GUID.
std::string WebSocketAccept(std::string_view key);

}  // namespace tolvan
