// The web line's request parser and the checks before a call opens, over any bytes: no
// crash, and an upgrade that is answered is a complete version-13 request from the board's
// own page. Input: a request head (0xFF) the allowed origins.
#include "fuzz_input.h"
#include "lines/http_request.h"
#include "lines/web_page.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [head, origins] = SplitAt(AsText(data, size), '\xff');
  (void)RequestHeadEnd(head);
  std::optional<HttpRequest> request = ParseHttpRequest(head);
  if (!request) return 0;
  Require(!request->path.empty() && request->path.front() == '/', "a target starts with '/'");
  for (const auto& [name, value] : request->headers)
    for (char c : value) Require(c != '\r' && c != '\n', "a header value holds no line end");
  if (!IsWebSocketUpgrade(*request)) return 0;
  Require(request->method == "GET" && request->version == "HTTP/1.1",
          "only a GET over HTTP/1.1 upgrades");
  if (IsOwnOrigin(*request, origins)) {
    Require(request->headers.count("origin") == 1, "an own page has an Origin");
    const std::string answer = UpgradeResponse(*request);
    Require(answer.starts_with("HTTP/1.1 101 ") && answer.ends_with("\r\n\r\n"),
            "the upgrade answer is one whole head");
  }
  return 0;
}
