#pragma once
// The sysop's web page as one function from request to response: sessions, the log-on, the
// form token of every POST and the pages. The HTTP library only carries the bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "webadmin/sessions.h"
#include "webadmin/web_request.h"

namespace webadmin {

inline constexpr const char* kSessionCookie = "tolvan_webadmin";

class WebAdmin {
 public:
  // `home`: the board's working directory. `nowMs`: a monotonic clock in milliseconds.
  WebAdmin(std::string home, std::function<int64_t()> nowMs);
  // One request at a time: the server holds its own lock around this.
  WebResponse Handle(const WebRequest& request);

  // Every path a form posts to, for the test that none takes a request without its token.
  static std::vector<std::string> ChangePaths();

 private:
  WebResponse HandleGet(const WebRequest& request, Session* session);
  WebResponse HandlePost(const WebRequest& request, Session* session);
  WebResponse LogOn(const WebRequest& request, Session& session);

  std::string home_;
  std::function<int64_t()> nowMs_;
  SessionStore sessions_;
};

}  // namespace webadmin
