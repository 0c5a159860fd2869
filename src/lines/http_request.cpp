/*
 * Turns the head of a web request into fields and answers questions about them, keeping no state
 * between calls. RequestHeadEnd tells when the head is complete, ParseHttpRequest fills an
 * HttpRequest from it, and the upgrade, origin and host checks read that result. They look fields
 * up by lower-case name, and a missing field reads the same as an empty one. WebSocketAccept needs
 * only the key's text.
 */
#include "lines/http_request.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr std::string_view kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr size_t kKeyLength = 24;  // 16 bytes in base64

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F is where
// char is signed.
bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Tab passes, and so do bytes from 0x80 up; without the cast a signed char would make those
// negative and count them as controls.
bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7F;
  });
}

// Exactly two spaces must split the line. For "GET /a?b HTTP/1.1" they are at 3 and 8, so the
// target is the 4 characters "/a?b" and the path "/a". `request` is filled only after every check
// has passed.
bool ParseRequestLine(std::string_view line, HttpRequest& request) {
  size_t first = line.find(' ');
  size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
    return false;
  std::string_view method = line.substr(0, first);
  std::string_view target = line.substr(first + 1, second - first - 1);
  std::string_view version = line.substr(second + 1);
  if (method.empty() || !std::all_of(method.begin(), method.end(), IsTokenChar)) return false;
  if (target.empty() || target.front() != '/' || HasControl(target)) return false;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  request.method = method;
  request.path = target.substr(0, target.find_first_of("?#"));
  request.version = version;
  return true;
}

// Whether a comma-separated header value holds `token` (any case).
bool ListHas(const std::string& value, std::string_view token) {
  std::string_view rest = value;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    // Only the list's side is lowered, so `token` must be given in lower case. With no comma left,
    // substr(0, npos) takes the whole rest.
    if (ToLower(Trim(rest.substr(0, comma))) == token) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

std::string Header(const HttpRequest& request, const std::string& name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? "" : it->second;
}

// "host:port" in lower case with the scheme's default port left out.
std::string Authority(std::string_view hostPort, std::string_view scheme) {
  std::string out = ToLower(hostPort);
  const std::string defaultPort = scheme == "https" ? ":443" : ":80";
  // The port goes only with its own scheme: "bbs.example.org:443" loses it under https and keeps
  // it under http.
  if (out.ends_with(defaultPort)) out.resize(out.size() - defaultPort.size());
  return out;
}

// The origins of a blank- or comma-separated list, in lower case, without a trailing '/'.
std::vector<std::string> OriginList(std::string_view list) {
  std::vector<std::string> origins;
  while (!list.empty()) {
    const size_t end = list.find_first_of(" ,\t");
    std::string_view one = list.substr(0, end);
    while (one.ends_with('/')) one.remove_suffix(1);
    // Separators in a row, as in ", ", leave empty pieces between them, which are skipped.
    if (!one.empty()) origins.push_back(ToLower(one));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return origins;
}

// The host of "host:port", "[v6]:port" or a bare host, in lower case.
std::string HostPart(std::string_view authority) {
  // Brackets keep the colons of an IPv6 address out of the port search: "[::1]:80" gives "[::1]".
  // With no closing bracket npos + 1 wraps to 0 and the host comes out empty.
  if (authority.starts_with('[')) return ToLower(authority.substr(0, authority.find(']') + 1));
  return ToLower(authority.substr(0, authority.find(':')));
}

}  // namespace

size_t RequestHeadEnd(std::string_view bytes) {
  size_t at = bytes.find("\r\n\r\n");
  return at == std::string_view::npos ? at : at + 4;
}

std::optional<HttpRequest> ParseHttpRequest(std::string_view head) {
  // Tested before any parsing; a head of exactly kMaxRequestHead bytes is still taken.
  if (head.size() > kMaxRequestHead) return std::nullopt;
  HttpRequest request;
  size_t end = head.find("\r\n");
  if (!ParseRequestLine(head.substr(0, end), request)) return std::nullopt;
  // `end` is the CR LF after the line just handled, relative to what is left of `head`, so each
  // round cuts that line off and looks again. It is npos after the last line, or at once when the
  // request has no fields.
  while (end != std::string_view::npos) {
    head.remove_prefix(end + 2);
    end = head.find("\r\n");
    std::string_view line = head.substr(0, end);
    if (line.empty()) {
      if (end == std::string_view::npos) break;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view name = line.substr(0, colon);
    // A space is no token character, so "Host : x" and a continuation line that starts with a
    // blank are refused.
    if (!std::all_of(name.begin(), name.end(), IsTokenChar)) return std::nullopt;
    std::string_view value = Trim(line.substr(colon + 1));
    if (HasControl(value)) return std::nullopt;
    std::string& field = request.headers[ToLower(name)];
    // A repeated field is joined with ", ", which suits list fields such as Connection. A field
    // meant to come once, such as the key, then fails its length test.
    field = field.empty() ? std::string(value) : field + ", " + std::string(value);
  }
  return request;
}

// The key is checked by length and alphabet and is not decoded: 16 bytes make 22 characters and
// "==". The length test must stay ahead of all_of, since end() - 2 needs at least two characters.
bool IsWebSocketUpgrade(const HttpRequest& request) {
  const std::string key = Header(request, "sec-websocket-key");
  return request.method == "GET" && request.version == "HTTP/1.1" &&
         ListHas(Header(request, "upgrade"), "websocket") &&
         ListHas(Header(request, "connection"), "upgrade") &&
         Header(request, "sec-websocket-version") == "13" && key.size() == kKeyLength &&
         key.ends_with("==") && std::all_of(key.begin(), key.end() - 2, [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
         });
}

bool IsOwnOrigin(const HttpRequest& request, std::string_view allowedOrigins) {
  const std::string origin = ToLower(Header(request, "origin"));
  // "null" is what browsers send for a page with no origin of its own; it is refused even when
  // listed.
  if (origin.empty() || origin == "null") return false;
  // Listed origins match as whole text, so scheme and port must be written as the browser sends
  // them.
  for (const std::string& one : OriginList(allowedOrigins))
    if (one == origin) return true;
  const std::string host = Header(request, "host");
  for (std::string_view scheme : {"http", "https"}) {
    const std::string prefix = std::string(scheme) + "://";
    if (!host.empty() && origin.starts_with(prefix) &&
        Authority(std::string_view(origin).substr(prefix.size()), scheme) ==
            Authority(host, scheme))
      return true;
  }
  return false;
}

bool IsOwnHost(const HttpRequest& request, std::string_view allowedOrigins) {
  const std::vector<std::string> origins = OriginList(allowedOrigins);
  // A list holding only separators counts as empty too.
  if (origins.empty()) return true;
  const std::string host = HostPart(Header(request, "host"));
  for (const std::string& origin : origins) {
    const size_t scheme = origin.find("://");
    // An entry without "://" matches nothing, and neither does a request without a Host.
    if (!host.empty() && scheme != std::string::npos &&
        HostPart(std::string_view(origin).substr(scheme + 3)) == host)
      return true;
  }
  return false;
}

std::string WebSocketAccept(std::string_view key) {
  std::string input(key);
  input += kWebSocketGuid;
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
  // Room for base64 and the NUL that EVP_EncodeBlock adds: 20 digest bytes give 4 * 7 + 1 = 29,
  // and the returned length, 28, leaves the NUL out.
  unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(encoded), static_cast<size_t>(length));
}

}  // namespace tolvan
