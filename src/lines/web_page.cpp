/*
 * Builds the HTTP answers of a web line as strings and leaves the sending to the caller. A page
 * request is looked up in a fixed table, its file is read afresh from the page folder, and escaped
 * option texts replace the placeholders where the entry asks for it. Page and error answers share
 * one response head; the WebSocket upgrade writes its own, since the connection stays open after
 * it.
 */
#include "lines/web_page.h"

#include <optional>

#include "os/files.h"

namespace tolvan {

namespace {

struct PageFile {
  const char* path;     // as requested
  const char* file;     // below the page folder
  const char* type;     // Content-Type
  bool filled = false;  // the page's placeholders are filled in
};

// Every file a web line serves. Requests name entries of this table, never paths on disk.
constexpr PageFile kFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8", true},
    {"/index.html", "index.html", "text/html; charset=utf-8", true},
    {"/tolvan.js", "tolvan.js", "text/javascript; charset=utf-8"},
    {"/tolvan.css", "tolvan.css", "text/css; charset=utf-8"},
    {"/xterm/xterm.js", "node_modules/@xterm/xterm/lib/xterm.js", "text/javascript; charset=utf-8"},
    {"/xterm/xterm.css", "node_modules/@xterm/xterm/css/xterm.css", "text/css; charset=utf-8"},
};

std::string Response(std::string_view status, std::string_view type, std::string_view body) {
  std::string out = "HTTP/1.1 " + std::string(status) + "\r\n";
  out += "Content-Type: " + std::string(type) + "\r\n";
  // Counts the bytes of the finished body, so placeholders must be filled before this: {{bbsName}}
  // has 11 characters, and a 5-byte name makes the body 6 shorter.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n";
  // No other site may frame the terminal and trick a caller into typing into it.
  out += "Content-Security-Policy: frame-ancestors 'self'\r\nX-Frame-Options: SAMEORIGIN\r\n";
  out += "Connection: close\r\n\r\n";
  out += body;
  return out;
}

// The search goes on behind the inserted value, so a value that contains the placeholder itself
// cannot keep the loop running.
void Fill(std::string& text, std::string_view name, const std::string& value) {
  for (size_t at = text.find(name); at != std::string::npos;
       at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
}

}  // namespace

// Looks at each input character once, so an ampersand it adds is not escaped again: R&D becomes
// R&amp;D.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ErrorResponse(std::string_view status) {
  return Response(status, "text/plain; charset=utf-8", std::string(status) + "\n");
}

std::string PageResponse(const HttpRequest* request, const WebPageOptions& options) {
  if (!request) return ErrorResponse("400 Bad Request");
  const PageFile* page = nullptr;
  for (const PageFile& f : kFiles)
    if (request->path == f.path) page = &f;
  // The path is judged before the method, so a POST to an unknown path gets 404, not 405. /ws has
  // no table entry and ends here when the request was no upgrade.
  if (!page) return ErrorResponse(request->path == "/ws" ? "400 Bad Request" : "404 Not Found");
  if (request->method != "GET") return ErrorResponse("405 Method Not Allowed");
  std::optional<std::string> read = TryReadFile(options.folder + "/" + page->file);
  if (!read) return ErrorResponse("404 Not Found");
  std::string& body = *read;
  if (page->filled) {
    Fill(body, "{{bbsName}}", HtmlEscaped(options.bbsName));
    Fill(body, "{{otherWays}}", HtmlEscaped(options.otherWays));
  }
  return Response("200 OK", page->type, body);
}

std::string UpgradeResponse(const HttpRequest& request) {
  // at() throws when the key header is absent, so the caller checks for an upgrade request first.
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " +
         WebSocketAccept(request.headers.at("sec-websocket-key")) + "\r\n\r\n";
}

}  // namespace tolvan
