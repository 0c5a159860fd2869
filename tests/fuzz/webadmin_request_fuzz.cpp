// The sysop's web page's request handling over any request: no crash, only the answers it
// means to give, the security headers on each, no change without the session's form token,
// and nothing from the board or the request becoming a script. Input: an HTTP request
// (head, blank line, body); "@S" stands for a logged-on session's cookie and "@T" for its
// form token, so that inputs reach the pages and their changes.
#include <filesystem>
#include <regex>

#include "config/settings.h"
#include "fuzz_input.h"
#include "lines/http_request.h"
#include "os/files.h"
#include "webadmin/form_fields.h"
#include "webadmin/web_admin.h"

using namespace tolvan;
using namespace tolvan::fuzz;
using webadmin::WebAdmin;
using webadmin::WebRequest;
using webadmin::WebResponse;

namespace {

namespace fs = std::filesystem;

struct Sysop {
  std::unique_ptr<WebAdmin> admin;
  std::string cookie;  // "tolvan_webadmin=..."
  std::string token;
  int64_t now = 0;
};

std::string CookieOf(const WebResponse& r) {
  for (const auto& [name, value] : r.headers)
    if (name == "Set-Cookie") return value.substr(0, value.find(';'));
  return "";
}

std::string TokenOf(const std::string& page) {
  std::smatch m;
  return std::regex_search(page, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\"")) ? m[1].str()
                                                                                       : "";
}

// A fresh copy of the demo board with a sysop, and the sysop logged on.
void Start(Sysop& s) {
  const std::string dir = ScratchDir() + "/board";
  fs::remove_all(dir);
  fs::copy(TOLVAN_SOURCE_DIR "/board", dir, fs::copy_options::recursive);
  std::string settings = ReadFile(dir + "/system.cnf");
  settings = WithSetting(WithSetting(settings, "passwordMemLimitKb", "8192"), "passwordOpsLimit", "1");
  WriteFileAtomic(dir + "/system.cnf", settings);
  std::string record = "Sysop\r\n";
  for (int i = 2; i <= 15; ++i) record += (i == 13 ? "OPENUP" : i == 14 ? "99" : "x") + std::string("\r\n");
  WriteFileAtomic(dir + "/user/1.dat", record);
  WriteFileAtomic(dir + "/user/user.lst", "Sysop\r\n 1 \r\n");
  s.admin = std::make_unique<WebAdmin>(dir, [&s] { return s.now; });
  WebRequest get{"GET", "/login", "", "", "", "192.0.2.1"};
  const WebResponse login = s.admin->Handle(get);
  const std::string before = CookieOf(login);
  WebRequest post{"POST", "/login", "",
                  "csrf=" + TokenOf(login.body) + "&name=Sysop&password=OPENUP&system=SYSDEMO",
                  before, "192.0.2.1"};
  s.cookie = CookieOf(s.admin->Handle(post));
  WebRequest nodes{"GET", "/nodes", "", "", s.cookie, "192.0.2.1"};
  s.token = TokenOf(s.admin->Handle(nodes).body);
  if (s.token.empty()) Fail("the sysop logs on");
}

std::string Substituted(std::string_view text, const Sysop& s) {
  std::string out(text);
  for (auto [mark, value] : {std::pair{std::string("@S"), s.cookie.substr(s.cookie.find('=') + 1)},
                             std::pair{std::string("@T"), s.token}})
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
      out.replace(at, mark.size(), value);
  return out;
}

bool Header(const WebResponse& r, const std::string& name) {
  for (const auto& [key, value] : r.headers)
    if (key == name) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sysop sysop;
  if (!sysop.admin) Start(sysop);
  sysop.now += 1000;
  const std::string bytes = Substituted(AsText(data, size), sysop);
  const size_t headEnd = RequestHeadEnd(bytes);
  if (headEnd == std::string::npos) return 0;
  const std::string head = bytes.substr(0, headEnd - 4);
  std::optional<HttpRequest> parsed = ParseHttpRequest(head);
  if (!parsed) return 0;
  const std::string target = head.substr(head.find(' ') + 1, head.find(' ', head.find(' ') + 1) -
                                                                 head.find(' ') - 1);
  WebRequest request{parsed->method, parsed->path, "", bytes.substr(headEnd), "", "192.0.2.1"};
  if (target.find('?') != std::string::npos) request.query = target.substr(target.find('?') + 1);
  if (auto it = parsed->headers.find("cookie"); it != parsed->headers.end()) request.cookies = it->second;

  const WebResponse r = sysop.admin->Handle(request);
  Require(r.status == 200 || r.status == 303 || r.status == 403 || r.status == 404 ||
              r.status == 405 || r.status == 500,
          "only the answers the page means to give");
  Require(Header(r, "Content-Security-Policy") && Header(r, "X-Frame-Options"),
          "every answer carries the security headers");
  if (request.method == "POST") {
    const webadmin::FormFields form = webadmin::DecodeForm(request.body);
    auto token = form.find("csrf");
    if (token == form.end() || token->second != sysop.token ||
        webadmin::CookieValue(request.cookies, webadmin::kSessionCookie) !=
            sysop.cookie.substr(sysop.cookie.find('=') + 1))
      Require(r.status == 403, "no change without the session and its token");
  }
  const std::string ownScript = "<script src=\"/nodes.js\" defer></script>";
  for (size_t at = r.body.find("<script"); at != std::string::npos; at = r.body.find("<script", at + 1))
    Require(r.body.compare(at, ownScript.size(), ownScript) == 0 ||
                r.contentType.starts_with("text/javascript"),
            "no script but the page's own");
  // A change that ended the session or the sysop's account starts the next input afresh.
  WebRequest check{"GET", "/nodes", "", "", sysop.cookie, "192.0.2.1"};
  if (sysop.admin->Handle(check).status != 200) Start(sysop);
  return 0;
}
