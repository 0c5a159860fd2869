/*
 * Turns one web request into one response. Handle finds the session by its cookie, ends it if the
 * account no longer qualifies, and passes the request to the GET or POST side, whose answer then
 * gets a common set of headers. A GET renders a page straight away; a change leaves its outcome in
 * the session and redirects, and the next framed page shows that message once. Log-on begins with
 * a GET of /login, which starts a session without a user so that the form has a token to send
 * back. Pages and changes each open the board anew from the home directory.
 */
#include "webadmin/web_admin.h"

#include <ctime>
#include <exception>
#include <sstream>

#include "admin/admin_board.h"
#include "admin/admin_error.h"
#include "data/locked_accounts.h"
#include "data/user_files.h"
#include "os/files.h"
#include "text/utf8_text.h"
#include "webadmin/form_fields.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"
#include "webadmin/sysop_logon.h"

namespace webadmin {

namespace {

struct PageRoute {
  const char* path;
  PageMaker make;
};

struct ChangeRoute {
  const char* path;
  ChangeMaker change;
};

// Paths are compared whole, and parameters travel in the query. The log-on page, the static files
// and /nodes/table are not listed because HandleGet answers them itself.
constexpr PageRoute kPages[] = {
    {"/nodes", NodesPage},     {"/users", UsersPage},       {"/user", UserPage},
    {"/bases", BasesPage},     {"/areas", AreasPage},       {"/files", FilesPage},
    {"/doors", DoorsPage},     {"/bulletins", BulletinsPage}, {"/bulletin", BulletinPage},
    {"/logs", LogsPage},       {"/settings", SettingsPage},
};

// An entry here comes under the token and log-on checks of HandlePost and appears in ChangePaths
// without further work. A path may also stand in kPages: a GET of /doors shows the page and a POST
// saves it.
constexpr ChangeRoute kChanges[] = {
    {"/nodes/end", EndCall},
    {"/users/add", AddUser},
    {"/user/fields", EditUserFields},
    {"/user/level", SetUserLevel},
    {"/user/minutes", SetUserMinutes},
    {"/user/lock", LockUser},
    {"/user/unlock", UnlockUser},
    {"/user/password", SetUserPassword},
    {"/user/delete", DeleteUser},
    {"/bases/add", AddBase},
    {"/bases/edit", EditBase},
    {"/bases/remove", RemoveBase},
    {"/areas/add", AddArea},
    {"/areas/edit", EditArea},
    {"/areas/remove", RemoveArea},
    {"/files/add", ListFile},
    {"/files/move", MoveFile},
    {"/files/delete", DeleteFile},
    {"/doors", SaveDoors},
    {"/bulletins/add", AddBulletin},
    {"/bulletins/remove", RemoveBulletin},
    {"/bulletins/text", SaveBulletinText},
    {"/settings", SaveSettings},
};

// The answers of every response: no framing, no scripts or styles but the page's own, no
// caching of pages that show the board's users.
void Harden(WebResponse& response) {
  // Appended, so a Location or Set-Cookie already in the response stays. The policy makes browsers
  // ignore inline scripts and styles, so pages must load theirs from this server.
  response.headers.insert(
      response.headers.end(),
      {{"Content-Security-Policy",
        "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
        "img-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
       {"X-Frame-Options", "DENY"},
       {"X-Content-Type-Options", "nosniff"},
       {"Referrer-Policy", "same-origin"},
       {"Cache-Control", "no-store"}});
}

// Status 303 makes the browser fetch the target with GET, so reloading after a change does not
// post the form again.
WebResponse Redirect(const std::string& to) {
  WebResponse response;
  response.status = 303;
  response.headers.push_back({"Location", to});
  return response;
}

// Sent as plain text, so an error message that contains markup is shown and not interpreted.
WebResponse Plain(int status, const std::string& text) {
  WebResponse response;
  response.status = status;
  response.contentType = "text/plain; charset=utf-8";
  response.body = text + "\n";
  return response;
}

// HttpOnly keeps the id from scripts, and SameSite=Strict keeps it out of requests that other
// sites start. Secure is added only for HTTPS, because a browser would not send such a cookie back
// over plain HTTP and the log-on would not hold.
void SetCookie(WebResponse& response, const Session& session, bool viaHttps) {
  response.headers.push_back(
      {"Set-Cookie", std::string(kSessionCookie) + "=" + session.id +
                         "; Path=/; HttpOnly; SameSite=Strict" + (viaHttps ? "; Secure" : "")});
}

// Falls back to a fixed name, so a board that cannot be opened does not also stop the log-on page.
std::string BoardName(const std::string& home) {
  try {
    admin::AdminBoard board(home);
    return tolvan::Cp437AsUtf8(board.Files().settings.identity.bbsName);
  } catch (const admin::AdminError&) {
    return "Tolvan";
  }
}

// The token belongs to a session that has no user yet. LogOn reads the fields by the names given
// here.
Page LogOnPage(const Session& session) {
  std::string form = TextInput("name", "", "Name or user number", 24) + "<br>" +
                     TextInput("password", "", "Password", 24, "password") + "<br>" +
                     TextInput("system", "", "System password", 24, "password") + "<br>" +
                     SubmitButton("Log on");
  return {"Sysop log-on", PostForm("/login", session.token, form, "logon")};
}

// A session lasts only while its account is the sysop's: a lowered level, a lock or a
// deleted record ends it at the next request.
bool StillSysop(const std::string& home, const Session& session) {
  try {
    admin::AdminBoard board(home);
    const std::optional<tolvan::UserRecord> record =
        tolvan::ReadUserRecord(board.Files(), session.userNumber);
    // The name is compared as well as the number, so another account that later gets the same
    // number does not take over the session. The level is stored as text: 99 keeps the session, 98
    // ends it.
    return record && record->userName == session.userName &&
           tolvan::ParseWholeNumber(record->securityLevel) >= kSysopLevel &&
           !tolvan::AccountLocked(board.Files(), session.userNumber);
  } catch (const admin::AdminError&) {
    return false;
  }
}

// Hands the text over and leaves the source empty, which is what makes a message appear only once.
std::string Taken(std::string& text) {
  std::string taken;
  taken.swap(text);
  return taken;
}

// The page is made before this is called, so one that fails to build leaves the notice and problem
// waiting for the next page.
WebResponse Framed(const std::string& home, Session& session, const Page& page) {
  WebResponse response;
  PageParts parts;
  parts.title = page.title;
  parts.board = BoardName(home);
  // Empty until someone is logged on; the log-on form carries its own token.
  parts.token = session.userNumber ? session.token : "";
  parts.notice = Taken(session.notice);
  parts.problem = Taken(session.problem);
  parts.body = page.body;
  parts.liveScript = page.live;
  response.body = PageHtml(parts);
  return response;
}

}  // namespace

WebAdmin::WebAdmin(std::string home, std::function<int64_t()> nowMs)
    : home_(std::move(home)), nowMs_(std::move(nowMs)) {}

std::vector<std::string> WebAdmin::ChangePaths() {
  std::vector<std::string> paths = {"/login", "/logoff"};
  for (const ChangeRoute& route : kChanges) paths.push_back(route.path);
  return paths;
}

WebResponse WebAdmin::Handle(const WebRequest& request) {
  Session* session = sessions_.Find(CookieValue(request.cookies, kSessionCookie), nowMs_());
  // A session without a user skips the board check, as it only serves the log-on form. Once ended,
  // the session must not be used again, so the pointer is cleared and the request goes on as a
  // stranger's.
  if (session && session->userNumber && !StillSysop(home_, *session)) {
    sessions_.End(session->id);
    session = nullptr;
  }
  WebResponse response;
  if (request.method == "GET" || request.method == "HEAD")
    response = HandleGet(request, session);
  else if (request.method == "POST")
    response = HandlePost(request, session);
  else
    response = Plain(405, "Only GET and POST are answered here.");
  Harden(response);
  return response;
}

WebResponse WebAdmin::HandleGet(const WebRequest& request, Session* session) {
  // The two static files come before the session check, because the log-on page has to load
  // without a user.
  if (request.path == "/admin.css") {
    WebResponse css{200, "text/css; charset=utf-8", kStyleSheet, {}};
    return css;
  }
  if (request.path == "/nodes.js") {
    WebResponse script{200, "text/javascript; charset=utf-8", kNodesScript, {}};
    return script;
  }
  if (request.path == "/login") {
    // A visitor without a session gets one here, with its cookie. An existing session is kept, so
    // the problem from a failed log-on can be shown.
    const bool fresh = !session;
    if (fresh) session = &sessions_.Start(nowMs_());
    WebResponse response = Framed(home_, *session, LogOnPage(*session));
    if (fresh) SetCookie(response, *session, request.viaHttps);
    return response;
  }
  if (!session || !session->userNumber) return Redirect("/login");
  if (request.path == "/") return Redirect("/nodes");
  const FormFields query = DecodeForm(request.query);
  const FormFields none;
  for (const PageRoute& route : kPages) {
    if (request.path != route.path) continue;
    try {
      admin::AdminBoard board(home_);
      PageContext context{board, request, query, none, *session};
      return Framed(home_, *session, route.make(context));
    } catch (const admin::AdminError& e) {
      return Plain(500, "The page cannot be shown: " + e.message);
    } catch (const std::exception& e) {
      return Plain(500, std::string("The page cannot be shown: ") + e.what());
    }
  }
  // Returned without the frame, so fetching the table does not use up a message meant for the next
  // full page.
  if (request.path == "/nodes/table") {
    try {
      admin::AdminBoard board(home_);
      PageContext context{board, request, query, none, *session};
      return WebResponse{200, "text/html; charset=utf-8", NodesTable(context), {}};
    } catch (const admin::AdminError& e) {
      return Plain(500, "The table cannot be shown: " + e.message);
    }
  }
  return Plain(404, "There is no such page.");
}

WebResponse WebAdmin::HandlePost(const WebRequest& request, Session* session) {
  const FormFields form = DecodeForm(request.body);
  auto token = form.find("csrf");
  // Stands before every path, the log-on included. No session, no token and a wrong token get the
  // same answer.
  if (!session || token == form.end() || !SameSecret(token->second, session->token))
    return Plain(403,
                 "This form is out of date or did not come from this page: nothing was changed. "
                 "Load the page again.");
  if (request.path == "/login") return LogOn(request, *session);
  if (!session->userNumber) return Plain(403, "Log on first: nothing was changed.");
  if (request.path == "/logoff") {
    sessions_.End(session->id);
    return Redirect("/login");
  }
  const FormFields query = DecodeForm(request.query);
  for (const ChangeRoute& route : kChanges) {
    if (request.path != route.path) continue;
    // Passed by reference, so a path set before a handler throws still counts: deleting user 12
    // without the tick returns to /user?n=12 with the problem shown.
    std::string back = "/nodes";
    try {
      admin::AdminBoard board(home_);
      PageContext context{board, request, query, form, *session};
      route.change(context, back);
    } catch (const admin::AdminError& e) {
      session->problem = e.message;
    } catch (const std::exception& e) {
      session->problem = std::string("Failed: ") + e.what() + "; nothing more was changed.";
    }
    return Redirect(back);
  }
  return Plain(404, "There is no such form.");
}

WebResponse WebAdmin::LogOn(const WebRequest& request, Session& session) {
  const FormFields form = DecodeForm(request.body);
  // A field that was not sent counts as empty.
  auto field = [&](const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  try {
    admin::AdminBoard board(home_);
    // The failure count gets wall-clock seconds, while the sessions run on the monotonic clock of
    // nowMs_; the two must not be mixed.
    const SysopAccount sysop = CheckSysopLogon(
        board, {field("name"), field("password"), field("system"), request.address},
        static_cast<long long>(std::time(nullptr)));
    // From here on only the returned session counts, and the cookie is sent again to carry its id.
    // A failed log-on keeps the old session, which holds the message for /login.
    Session& fresh = sessions_.LogOn(session.id, sysop.number, sysop.userName, nowMs_());
    WebResponse response = Redirect("/nodes");
    SetCookie(response, fresh, request.viaHttps);
    return response;
  } catch (const admin::AdminError& e) {
    session.problem = e.message;
  } catch (const std::exception& e) {
    session.problem = std::string("The log-on failed: ") + e.what();
  }
  return Redirect("/login");
}

}  // namespace webadmin
