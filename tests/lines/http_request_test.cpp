/*
 * Checks the web side of the board, from single request heads up to a live call. Heads are parsed,
 * then judged as page requests or WebSocket upgrades, and their Origin and Host fields are held
 * against a configured list. A failed parse gives an empty result, which the page code receives as
 * a null request. The fixture tests drive a link over a socket pair, where Open must accept an
 * upgrade before Read and Send carry frames.
 */
#include "lines/http_request.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "harness/test_node.h"
#include "lines/web_link.h"
#include "lines/web_page.h"

namespace tolvan::test {
namespace {

// Stops short of the blank line that closes a head: the parser tests pass it as it is, the link
// tests append "\r\n" first.
const std::string kUpgrade =
    "GET /ws HTTP/1.1\r\nHost: bbs\r\nOrigin: http://bbs\r\nUpgrade: websocket\r\n"
    "Connection: keep-alive, Upgrade\r\n"
    "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";

TEST(HttpRequest, TheRequestLineAndFieldsAreParsed) {
  auto request = ParseHttpRequest(
      "GET /index.html?x=1 HTTP/1.1\r\nHost: a\r\nX-Two: 1\r\n"
      "x-two:  2 \r\n");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->path, "/index.html");
  EXPECT_EQ(request->version, "HTTP/1.1");
  EXPECT_EQ(request->headers.at("host"), "a");
  // "X-Two" and "x-two" fall under one lower-case key, their values stripped of outer spaces and
  // joined in order of arrival.
  EXPECT_EQ(request->headers.at("x-two"), "1, 2");
}

TEST(HttpRequest, MalformedHeadsAreRefused) {
  // The last head is well formed, but its one value already fills kMaxRequestHead, so the whole is
  // too long.
  const std::string heads[] = {
      "",
      "GET",
      "GET /",
      "GET / HTTP/2.0\r\n",
      "GET  / HTTP/1.1\r\n",
      "GET x HTTP/1.1\r\n",
      "G(T / HTTP/1.1\r\n",
      "GET / HTTP/1.1 extra\r\n",
      "GET /\x01 HTTP/1.1\r\n",
      "GET / HTTP/1.1\r\nno colon\r\n",
      "GET / HTTP/1.1\r\n: empty name\r\n",
      "GET / HTTP/1.1\r\nBad Name: x\r\n",
      "GET / HTTP/1.1\r\nX: a\x1b[2J\r\n",
      "GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'a') + "\r\n"};
  for (const std::string& head : heads) EXPECT_FALSE(ParseHttpRequest(head)) << head;
}

TEST(HttpRequest, OnlyAComplete13UpgradeIsAWebSocket) {
  auto good = ParseHttpRequest(kUpgrade);
  ASSERT_TRUE(good);
  EXPECT_TRUE(IsWebSocketUpgrade(*good));
  // The example of RFC 6455, section 1.3.
  EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");

  // Each pair spoils one condition and leaves the others intact. The two bad keys fail
  // differently: one is too short, the other keeps all 24 characters but has a * where the 5 was.
  const std::pair<std::string, std::string> breaks[] = {
      {"GET /ws HTTP/1.1", "POST /ws HTTP/1.1"},
      {"GET /ws HTTP/1.1", "GET /ws HTTP/1.0"},
      {"Upgrade: websocket", "Upgrade: h2c"},
      {"Connection: keep-alive, Upgrade", "Connection: keep-alive"},
      {"Sec-WebSocket-Version: 13", "Sec-WebSocket-Version: 8"},
      {"dGhlIHNhbXBsZSBub25jZQ==", "dGhlIHNhbXBsZQ=="},
      {"dGhlIHNhbXBsZSBub25jZQ==", "dGhlIHNhbXBsZSBub2*jZQ=="},
  };
  for (const auto& [from, to] : breaks) {
    std::string head = kUpgrade;
    // Every left side must occur word for word in kUpgrade: find would otherwise give npos and
    // replace would throw std::out_of_range.
    head.replace(head.find(from), from.size(), to);
    auto request = ParseHttpRequest(head);
    ASSERT_TRUE(request) << to;
    EXPECT_FALSE(IsWebSocketUpgrade(*request)) << to;
  }
}

TEST(WebPage, OnlyThePagesOwnFilesAreServed) {
  TempDir dir;
  dir.Write("index.html", "<title>{{bbsName}}</title><p>{{otherWays}}</p>");
  dir.Write("tolvan.js", "js");
  // Really in the folder, so its 404 below shows that being there is not enough to be served.
  dir.Write("secret.txt", "no");
  WebPageOptions options{dir.path(), "Bob's <BBS>", "telnet bbs 23"};
  auto get = [&](const std::string& line) {
    auto request = ParseHttpRequest(line + "\r\n");
    return PageResponse(request ? &*request : nullptr, options);
  };
  std::string page = get("GET / HTTP/1.1");
  EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"));
  const std::string body = "<title>Bob&#39;s &lt;BBS&gt;</title><p>telnet bbs 23</p>";
  EXPECT_TRUE(page.ends_with("\r\n\r\n" + body));
  // The length counts the page after filling in and escaping: 56 bytes here, from a 46-byte
  // template.
  EXPECT_NE(page.find("Content-Length: " + std::to_string(body.size()) + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(get("GET /tolvan.js HTTP/1.0").ends_with("\r\n\r\njs"));

  const std::pair<const char*, const char*> answers[] = {
      {"GET /secret.txt HTTP/1.1", "404"},  {"GET /../secret.txt HTTP/1.1", "404"},
      {"GET /tolvan.css HTTP/1.1", "404"},  // listed, but not there
      {"GET //etc/passwd HTTP/1.1", "404"}, {"DELETE / HTTP/1.1", "405"},
      {"GET /ws HTTP/1.1", "400"},          {"nonsense", "400"},
  };
  for (const auto& [line, status] : answers)
    EXPECT_TRUE(get(line).starts_with(std::string("HTTP/1.1 ") + status)) << line;
}

TEST(HttpRequest, OnlyTheBoardsOwnPageOrAListedOneIsItsOrigin) {
  // A missing port stands for the default of the origin's scheme: a bare bbs.example matches an
  // https origin on 443, and bbs.example:80 an http origin that names no port. A listed origin
  // passes even where Host differs.
  struct Case {
    const char* host;
    const char* origin;  // nullptr: no Origin field
    bool own;
  } cases[] = {
      {"bbs.example:8080", "http://bbs.example:8080", true},
      {"BBS.example:8080", "https://bbs.EXAMPLE:8080", true},
      {"bbs.example", "https://bbs.example:443", true},
      {"bbs.example:80", "http://bbs.example", true},
      {"bbs.example:8080", "http://bbs.example:8081", false},
      {"bbs.example", "http://evil.example", false},
      {"bbs.example", "http://bbs.example.evil.example", false},
      {"bbs.example", "null", false},
      {"bbs.example", nullptr, false},
      {"127.0.0.1:8080", "https://bbs.example.org", true},  // listed in webOrigins
      {"127.0.0.1:8080", "https://proxy.example", true},
  };
  for (const Case& c : cases) {
    std::string head = std::string("GET /ws HTTP/1.1\r\nHost: ") + c.host + "\r\n";
    if (c.origin) head += std::string("Origin: ") + c.origin + "\r\n";
    auto request = ParseHttpRequest(head);
    ASSERT_TRUE(request) << head;
    EXPECT_EQ(IsOwnOrigin(*request, "https://bbs.example.org/, https://proxy.example"), c.own)
        << c.host << " " << (c.origin ? c.origin : "(none)");
  }
}

TEST(HttpRequest, WithWebOriginsSetOnlyItsHostsAreTheBoardsOwn) {
  // Only the host is compared, so the port has to be cut off first; in [::1]:8023 that means the
  // colon after the bracket, not one inside the address.
  struct Case {
    const char* origins;
    const char* host;  // nullptr: no Host field
    bool own;
  } cases[] = {
      {"", "rebound.example:8023", true},  // nothing named: the Origin check alone
      {"https://bbs.example.org", "bbs.example.org", true},
      {"https://bbs.example.org", "BBS.Example.org:8023", true},  // the port is the proxy's
      {"https://bbs.example.org", "rebound.example:8023", false},
      {"https://bbs.example.org", "bbs.example.org.rebound.example", false},
      {"https://bbs.example.org", nullptr, false},
      {"https://proxy.example, http://[::1]:8023/", "[::1]:8023", true},
      {"https://proxy.example, http://[::1]:8023/", "[::2]:8023", false},
  };
  for (const Case& c : cases) {
    std::string head = "GET /ws HTTP/1.1\r\n";
    if (c.host) head += std::string("Host: ") + c.host + "\r\n";
    auto request = ParseHttpRequest(head);
    ASSERT_TRUE(request) << head;
    EXPECT_EQ(IsOwnHost(*request, c.origins), c.own) << c.origins << " / " << (c.host ? c.host : "(none)");
  }
}

// A WebLink on one end of a socket pair, the test as the browser on the other.
struct WebLinkTest : ::testing::Test {
  WebLinkTest() {
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    link = MakeWebLink({"/nonexistent", "BBS", ""});
  }
  ~WebLinkTest() override {
    link.reset();
    close(pair[0]);
  }
  // Does not wait: it returns what is already in the socket, or "" when nothing is, so the link
  // must have written before its own call returned.
  std::string Take() {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = recv(pair[0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      got.append(buffer, static_cast<size_t>(n));
    return got;
  }
  // A masked client frame; the zero mask leaves the payload as it is.
  static std::string Frame(uint8_t opcode, const std::string& payload) {
    std::string f(1, static_cast<char>(0x80 | opcode));
    // Short length form only: the low seven bits hold the size, so a payload may have at most 125
    // bytes. Frame(0x2, "hi") gives 0x82 0x82, four mask bytes and the two letters.
    f += static_cast<char>(0x80 | payload.size());
    f += std::string(4, '\0');
    return f + payload;
  }
  long Read(std::string& into) {
    char buffer[256];
    long n = link->Read(buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    return n;
  }
  int pair[2];
  std::unique_ptr<LinkProtocol> link;
};

TEST_F(WebLinkTest, AnUpgradeBecomesACallWithFramesBothWays) {
  // The broker has read the head, and a frame right behind it, before handing the call over.
  std::string request = kUpgrade + "\r\n" + Frame(0x2, "hi");
  ASSERT_TRUE(link->Open(pair[1], request));
  EXPECT_EQ(Take(),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
  std::string keys;
  // Nothing has gone through the socket yet: these two bytes come from the frame handed to Open.
  EXPECT_EQ(Read(keys), 2);
  std::string more = Frame(0x1, "\x1b[A") + Frame(0x9, "p");  // a text frame, a ping
  send(pair[0], more.data(), more.size(), 0);
  // The ping came in the same send but is not counted: 3 is the text frame's payload alone, and
  // the pong is written during this Read.
  EXPECT_EQ(Read(keys), 3);
  EXPECT_EQ(keys, "hi\x1b[A");
  EXPECT_EQ(Take(), "\x8A\x01p");  // the pong

  EXPECT_EQ(link->Send("\xE2\x95\x90"), 3u);
  EXPECT_EQ(Take(), "\x82\x03\xE2\x95\x90");  // one binary frame, unmasked

  std::string close = Frame(0x8, "\x03\xE8");
  send(pair[0], close.data(), close.size(), 0);
  EXPECT_EQ(Read(keys), -1);  // carrier lost
}

TEST_F(WebLinkTest, APageRequestIsNoCallAndAnOversizedFrameEndsOne) {
  std::string page = "GET /tolvan.js HTTP/1.1\r\n\r\n";
  send(pair[0], page.data(), page.size(), 0);
  // With no bytes handed over, Open reads the head from the socket itself; it answers the page
  // request before returning false.
  EXPECT_FALSE(link->Open(pair[1], ""));
  EXPECT_TRUE(Take().starts_with("HTTP/1.1 404 Not Found\r\n"));  // no page folder here
  close(pair[0]);

  socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
  std::string request = kUpgrade + "\r\n";
  send(pair[0], request.data(), request.size(), 0);
  ASSERT_TRUE(link->Open(pair[1], ""));
  // Throws away the 101 answer, so that the last Take starts with the close frame.
  Take();
  // A 100 KB binary frame: 127, then a 64-bit length.
  std::string big = "\x82\xFF" + std::string(5, '\0') + "\x01\x86\xA0" + std::string(4, '\0') +
                    std::string(1000, 'x');
  // Only 1000 of the announced 0x0186A0 = 100000 payload bytes are sent, so Read must refuse on
  // the header's length; the rest never comes.
  send(pair[0], big.data(), big.size(), 0);
  std::string keys;
  EXPECT_EQ(Read(keys), -1);
  EXPECT_TRUE(Take().starts_with("\x88"));  // closed by the server (1009, too big)
}

}  // namespace
}  // namespace tolvan::test
