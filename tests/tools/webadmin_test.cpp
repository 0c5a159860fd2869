// The sysop's web page as request in, response out, on a copy of the demo board: every form
// carries the session's token and no change is taken without it, the log-on's checks and
// lockout, and changes that reach the board's files and admin.log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "config/settings.h"
#include "data/base_list.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "webadmin/form_fields.h"
#include "webadmin/setting_keys.h"
#include "webadmin/web_admin.h"

namespace webadmin {
namespace {

namespace fs = std::filesystem;
using tolvan::test::TempDir;

// The pages a logged-on sysop reaches from the menu, and those behind their links.
const char* const kPages[] = {"/nodes",     "/users", "/user?n=2",  "/bases",
                              "/areas",     "/files", "/files?area=2", "/doors",
                              "/bulletins", "/bulletin?n=1", "/logs", "/settings"};

std::string Header(const WebResponse& r, const std::string& name) {
  for (const auto& [key, value] : r.headers)
    if (key == name) return value;
  return "";
}

// Every file below `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().string()] = tolvan::ReadFile(entry.path());
  return files;
}

// Calls WebAdmin directly, with no server between. Each test gets its own copy of the demo board,
// and the fixture plays the browser: `cookie` and `address` go out with every request, and a
// Set-Cookie in the answer replaces `cookie`.
class WebAdminTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so `dir` and `nowMs` have to stand before
  // `admin`. The clock only returns `nowMs`, which no test here moves, so time stands still during
  // a test.
  WebAdminTest() : admin(dir.path(), [this] { return nowMs; }) {
    fs::copy(TOLVAN_SOURCE_DIR "/board", dir.path(), fs::copy_options::recursive);
    std::string settings = dir.Read("system.cnf");
    // Low memory and a single pass make a password hash cheap to compute, which matters because
    // the tests log on many times.
    settings = tolvan::WithSetting(settings, "passwordMemLimitKb", "8192");
    settings = tolvan::WithSetting(settings, "passwordOpsLimit", "1");
    dir.Write("system.cnf", settings);
    AddUser(1, "Sysop", "99", "OLDPASS");
    AddUser(2, "Jane Doe", "50", "JANEPASS");
  }
  void AddUser(int number, const std::string& name, const std::string& level,
               const std::string& password) {
    std::string record = name + "\r\n";
    for (int i = 2; i <= 15; ++i)
      record += (i == 13 ? password : i == 14 ? level : "x") + std::string("\r\n");
    dir.Write("user/" + std::to_string(number) + ".dat", record);
    // `list` grows with each user and the whole file is written anew, so a user list copied with
    // the board is replaced at the first call.
    list += name + "\r\n " + std::to_string(number) + " \r\n";
    dir.Write("user/user.lst", list);
  }

  WebResponse Get(const std::string& target) {
    // "/user?n=2" becomes path "/user" and query "n=2". Without a question mark, find gives npos
    // and substr keeps the whole target.
    WebRequest r{"GET", target.substr(0, target.find('?')), "", "", cookie, address};
    if (target.find('?') != std::string::npos) r.query = target.substr(target.find('?') + 1);
    return Keep(admin.Handle(r));
  }
  WebResponse Post(const std::string& path, const std::map<std::string, std::string>& fields) {
    // Only the values are encoded; the names go in as they are, so a test must use names that need
    // no encoding.
    std::string body;
    for (const auto& [name, value] : fields)
      body += (body.empty() ? "" : "&") + name + "=" + EncodeQueryValue(value);
    return Keep(admin.Handle(WebRequest{"POST", path, "", body, cookie, address}));
  }
  WebResponse Keep(WebResponse r) {
    // Keeps just the name=value part before the first semicolon, as a browser sends it back. An
    // answer without Set-Cookie leaves the present cookie alone.
    const std::string set = Header(r, "Set-Cookie");
    if (!set.empty()) cookie = set.substr(0, set.find(';'));
    return r;
  }
  // The token of the page's forms.
  static std::string TokenOf(const std::string& page) {
    std::smatch m;
    return std::regex_search(page, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\""))
               ? m[1].str() : "";
  }
  WebResponse LogOn(const std::string& name, const std::string& password,
                    const std::string& system = "SYSDEMO") {
    // The page must be fetched first: its form holds the token, and Keep stores any cookie that
    // comes with it, so the post belongs to the same session.
    const std::string token = TokenOf(Get("/login").body);
    return Post("/login", {{"csrf", token}, {"name", name}, {"password", password},
                           {"system", system}});
  }
  // The problem the page shows after a refused change.
  std::string ProblemShown(const std::string& page) {
    std::smatch m;
    // The body needs a variable of its own because the match points into it. The text comes back
    // as it stands in the HTML, so expected messages must be written with their entities.
    const std::string body = Get(page).body;
    return std::regex_search(body, m, std::regex("id=\"problem\">([^<]*)<")) ? m[1].str() : "";
  }

  TempDir dir;
  std::string list;
  int64_t nowMs = 1000000;
  WebAdmin admin;
  std::string cookie;
  std::string address = "192.0.2.7";
};

// Works in two halves. The pages are walked to collect each form's action and field names, then
// every change path is posted to with those fields and a missing token, a wrong one, or the right
// one without its session.
TEST_F(WebAdminTest, EveryFormCarriesTheTokenAndNoChangeIsTakenWithoutIt) {
  ASSERT_EQ(LogOn("Sysop", "oldpass").status, 303);
  const std::string token = TokenOf(Get("/nodes").body);
  ASSERT_FALSE(token.empty());
  const std::vector<std::string> changes = WebAdmin::ChangePaths();
  std::map<std::string, std::set<std::string>> fieldsOf;  // action -> its field names
  // The lazy match ends at the first closing tag, so two forms are not run together. A dot does
  // not match a newline here, so a form is found only when it stands on one line.
  const std::regex form("<form method=\"post\" action=\"([^\"]*)\"[^>]*>(.*?)</form>");
  const std::regex field("name=\"([^\"]+)\"");
  for (const char* page : kPages) {
    const WebResponse r = Get(page);
    ASSERT_EQ(r.status, 200) << page << r.body;
    EXPECT_TRUE(Header(r, "Content-Security-Policy").find("frame-ancestors 'none'") !=
                std::string::npos);
    int forms = 0;
    for (std::sregex_iterator it(r.body.begin(), r.body.end(), form), end; it != end; ++it) {
      ++forms;
      const std::string action = (*it)[1], inner = (*it)[2];
      // The second half tries only the paths ChangePaths names, so a form posting elsewhere would
      // go untested; this check makes it fail instead.
      EXPECT_TRUE(std::find(changes.begin(), changes.end(), action) != changes.end())
          << page << " posts to " << action << ", which ChangePaths does not name";
      EXPECT_NE(inner.find("name=\"csrf\" value=\"" + token + "\""), std::string::npos)
          << page << ": the form for " << action << " has no token";
      for (std::sregex_iterator f(inner.begin(), inner.end(), field); f != end; ++f)
        fieldsOf[action].insert((*f)[1]);
    }
    EXPECT_GT(forms, 0) << page;
  }

  // Taken after the log-on, so whatever that wrote is already in it. Comparing paths and bytes
  // later shows a file added, removed or altered.
  const auto before = Snapshot(dir.path());
  const std::string loggedOn = cookie;
  for (const std::string& path : changes) {
    std::map<std::string, std::string> fields;
    // The fields are filled in as the real form has them, so the token is what sets these posts
    // apart from a proper one. An `n` of 2 is Jane Doe where it means a user.
    for (const std::string& name : fieldsOf[path]) fields[name] = name == "n" ? "2" : "1";
    fields.erase("csrf");
    EXPECT_EQ(Post(path, fields).status, 403) << path << " without a token";
    // The wrong token is as long as the right one, so its length alone cannot be what gets it
    // refused.
    fields["csrf"] = std::string(token.size(), '0');
    EXPECT_EQ(Post(path, fields).status, 403) << path << " with a wrong token";
    // The right token alone must not do: it counts only together with its session. The cookie is
    // put back afterwards, also because Keep may have stored a new one from the answer.
    cookie.clear();
    fields["csrf"] = token;
    EXPECT_EQ(Post(path, fields).status, 403) << path << " without the session";
    cookie = loggedOn;
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
  EXPECT_EQ(Get("/nodes").status, 200) << "the session is still on";
}

TEST_F(WebAdminTest, LogOnNeedsBothPasswordsAndTheLevelAndCountsFailures) {
  struct Case {
    std::string name, password, system, problem;
  };
  // An unknown name and a wrong system password get the same message, so the page does not tell
  // which part was wrong. Jane's passwords are right, and only then is the level named.
  const Case refused[] = {
      {"Nobody", "OLDPASS", "SYSDEMO", "Wrong name or password."},
      {"Jane Doe", "JANEPASS", "SYSDEMO", "This account does not have the sysop&#39;s level (99)."},
      {"Sysop", "OLDPASS", "WRONG", "Wrong name or password."},
  };
  for (const Case& c : refused) {
    const WebResponse r = LogOn(c.name, c.password, c.system);
    EXPECT_EQ(Header(r, "Location"), "/login") << c.name;
    EXPECT_EQ(ProblemShown("/login"), c.problem) << c.name;
    EXPECT_EQ(Get("/users").status, 303) << "still not logged on";
  }
  const std::string before = cookie;
  // All three entries are typed in lower case here and must still match the stored upper case.
  ASSERT_EQ(Header(LogOn("sysop", "oldpass", "sysdemo"), "Location"), "/nodes");
  // An id given out before the log-on must not turn into a logged-on one.
  EXPECT_NE(cookie, before) << "the log-on gives the session a new id";
  const std::string set = Header(Get("/login"), "Set-Cookie");
  EXPECT_TRUE(set.empty());
  ASSERT_EQ(Post("/logoff", {{"csrf", TokenOf(Get("/nodes").body)}}).status, 303);
  EXPECT_EQ(Get("/nodes").status, 303);

  // Three more failures make five from the address, four more five for the account: then
  // even the right passwords are refused, from that address and for that account.
  for (int i = 0; i < 3; ++i) LogOn("Sysop", "GUESS" + std::to_string(i));
  // The five for the address are Nobody, Sysop with the wrong system password, and GUESS0 to
  // GUESS2. For the name they are that same wrong system password and GUESS0 to GUESS3. The good
  // log-on in between must therefore not clear the counts.
  LogOn("Sysop", "OLDPASS");
  EXPECT_EQ(ProblemShown("/login"), "Too many failed log-ons from your address - try again later.");
  // From a new address the address limit no longer answers first, so the limit on the name can be
  // seen.
  address = "192.0.2.8";
  LogOn("Sysop", "GUESS3");
  LogOn("Sysop", "OLDPASS");
  EXPECT_EQ(ProblemShown("/login"), "Too many failed log-ons for this name - try again later.");
  const std::string log = dir.Read("admin.log");
  EXPECT_NE(log.find("%%% ILLEGAL LOGON %%% [Sysop] Wrong Password From 192.0.2.7"),
            std::string::npos) << log;
  EXPECT_NE(log.find("%%% LOGON REFUSED %%% [Sysop]"), std::string::npos);
  // "GUESS" covers all four guesses, being the start of each. The search minds case, so the log's
  // own "Wrong Password" does not count as the typed "WRONG".
  for (const char* secret : {"GUESS", "OLDPASS", "JANEPASS", "SYSDEMO", "WRONG"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(WebAdminTest, ChangesReachTheBoardsFilesAndAdminLog) {
  ASSERT_EQ(LogOn("Sysop", "OLDPASS").status, 303);
  const std::string token = TokenOf(Get("/nodes").body);

  // A user online is not changed unless the sysop says so.
  dir.Write("node1.dat", "Jane Doe\r\n9600\r\nTown\r\nCOM1\r\n");
  // The second line is the call's id, which the request to end the call has to name. Jane counts
  // as online through node1.dat, which carries her name, so removing that file later is enough to
  // let the level change through.
  dir.Write("node1.now", "Main Menu\r\n77.1\r\n");
  EXPECT_NE(Get("/nodes").body.find("Main Menu"), std::string::npos);
  Post("/user/level", {{"csrf", token}, {"n", "2"}, {"level", "20"}});
  EXPECT_NE(ProblemShown("/user?n=2").find("online on node 1"), std::string::npos);
  EXPECT_NE(dir.Read("user/2.dat").find("\r\n50\r\n"), std::string::npos);
  Post("/nodes/end", {{"csrf", token}, {"node", "1"}, {"call", "77.1"}});
  EXPECT_EQ(dir.Read("node1.end"), "77.1\r\n");
  fs::remove(dir.path() + "/node1.dat");
  Post("/user/level", {{"csrf", token}, {"n", "2"}, {"level", "20"}});
  EXPECT_NE(dir.Read("user/2.dat").find("\r\n20\r\n"), std::string::npos);
  Post("/user/level", {{"csrf", token}, {"n", "2"}, {"level", "100"}});
  EXPECT_NE(ProblemShown("/user?n=2").find("from 1 to 99"), std::string::npos);

  Post("/bases/add", {{"csrf", token}, {"name", "Web Corner"}, {"stem", "Web"}, {"level", "10"},
                      {"max", "300"}, {"origin", "No"}});
  const auto bases = tolvan::ParseBaseList(dir.Read("bases.dat"));
  ASSERT_EQ(bases.size(), 4u);
  EXPECT_EQ(bases[3].baseNumber, "4");
  // The stem was entered as "Web" and is stored in lower case, so the next post, with "web" and
  // another name, clashes with it.
  EXPECT_EQ(bases[3].fileStem, "web");
  Post("/bases/add", {{"csrf", token}, {"name", "Twice"}, {"stem", "web"}, {"level", "10"},
                      {"max", "300"}, {"origin", "No"}});
  EXPECT_NE(ProblemShown("/bases").find("already"), std::string::npos);
  EXPECT_EQ(tolvan::ParseBaseList(dir.Read("bases.dat")).size(), 4u);

  // system.cnf: a refused value writes nothing; a good one keeps the comments.
  const std::string settings = dir.Read("system.cnf");
  // One bad and one good value in the same post: pollMs 5 is below the minimum of 10, so qwkId
  // must not be written either.
  Post("/settings", {{"csrf", token}, {"k_pollMs", "5"}, {"k_qwkId", "WEB"}});
  EXPECT_NE(ProblemShown("/settings").find("pollMs must be a whole number from 10"),
            std::string::npos);
  EXPECT_EQ(dir.Read("system.cnf"), settings);
  Post("/settings", {{"csrf", token}, {"k_qwkId", "WEB"}, {"newPort", "COM6"},
                     {"newPortValue", "telnet:127.0.0.1:2324"}});
  const tolvan::SystemSettings loaded = tolvan::LoadSystemSettings(dir.path());
  EXPECT_EQ(loaded.qwkId, "WEB");
  EXPECT_EQ(loaded.PortBackend("COM6"), "telnet:127.0.0.1:2324");
  EXPECT_NE(dir.Read("system.cnf").find("# qwkId "), std::string::npos);

  // Old and new values are both logged. That qwkId is still set from TOLVAN also shows the refused
  // post before had left it alone.
  const std::string log = dir.Read("admin.log");
  for (const char* line : {"Level Of Jane Doe (#2) Set From 50 To 20",
                           "Call On Node 1 (Jane Doe) Ended From The Web Page",
                           "Message Base 4 [Web Corner] Added, Level 10",
                           "system.cnf: qwkId Set From [TOLVAN] To [WEB]"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(WebAdminTest, WhatTheBoardHoldsIsShownAsTextNeverAsMarkup) {
  AddUser(3, "<b>Bold</b>\"x", "50", "X");
  dir.Write("node2.now", "<script>alert(1)</script>\r\n5.5\r\n");
  ASSERT_EQ(LogOn("Sysop", "OLDPASS").status, 303);
  // The query decodes to "<b", which is found in user 3's name but not in Jane Doe's.
  const std::string users = Get("/users?q=%3Cb").body;
  EXPECT_NE(users.find("&lt;b&gt;Bold&lt;/b&gt;&quot;x"), std::string::npos) << users;
  EXPECT_EQ(users.find("<b>Bold"), std::string::npos);
  EXPECT_EQ(users.find("Jane Doe"), std::string::npos) << "the search leaves her out";
  const std::string nodes = Get("/nodes").body;
  EXPECT_EQ(nodes.find("<script>alert"), std::string::npos);
  EXPECT_NE(nodes.find("&lt;script&gt;"), std::string::npos);
  // A file name that climbs out of its directory must not bring up a page with the system password
  // in it.
  EXPECT_EQ(Get("/logs?file=../tolvan.cnf").body.find("SYSDEMO"), std::string::npos);
}

// Every key the demo board's system.cnf sets is on the settings page, and its value there
// passes the page's check: a new setting cannot be left out of the page unnoticed.
TEST(WebAdminSettings, EveryKeyOfTheDemoBoardIsOnThePage) {
  tolvan::LineReader demo(TOLVAN_SOURCE_DIR "/board/system.cnf");
  std::string line;
  int keys = 0;
  while (demo.Next(line)) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    // Takes both "key=value" and "key = value": the key ends at the first space or equals sign,
    // and the value's leading blanks are dropped below. A value of blanks only becomes empty.
    std::string key = line.substr(0, line.find_first_of(" =")), value = line.substr(equals + 1);
    value.erase(0, value.find_first_not_of(' '));
    // Port keys such as COM6 are not looked up in SettingKeys.
    if (IsPortKey(key)) continue;
    ++keys;
    auto known = std::find_if(SettingKeys().begin(), SettingKeys().end(),
                              [&](const SettingKey& k) { return k.key == key; });
    // Has to stop the test, since `known` is dereferenced below.
    ASSERT_NE(known, SettingKeys().end()) << key << " is not on the settings page";
    if (!value.empty()) {
      // The check returns a problem, so a false result means the value is accepted.
      EXPECT_FALSE(known->check(value)) << key << " = " << value;
    }
  }
  // Without a lower limit the test would pass on a file that could not be read, having looked at
  // no key at all.
  EXPECT_GT(keys, 30);
}

}  // namespace
}  // namespace webadmin
