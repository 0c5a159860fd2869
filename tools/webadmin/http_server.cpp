/*
 * Runs the HTTP side of the web page. Serve splits and binds the address, then lets a listener
 * thread accept requests while the calling thread waits for a stop signal. Each GET or POST is
 * copied into a WebRequest, handled by WebAdmin under one mutex, and copied back into the
 * library's response.
 */
#include "webadmin/http_server.h"

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <mutex>
#include <thread>

namespace webadmin {

namespace {

// A page's form is small; a bulletin's text is the largest thing posted.
constexpr size_t kLongestBody = 256 * 1024;
constexpr int kWorkers = 4;
constexpr time_t kReadTimeoutSeconds = 10;

WebRequest FromHttp(const httplib::Request& in) {
  WebRequest out;
  out.method = in.method;
  out.path = in.path;
  // The query is cut from the raw target, so its escapes are still in place for a later decoding.
  const size_t mark = in.target.find('?');
  if (mark != std::string::npos) out.query = in.target.substr(mark + 1);
  out.body = in.body;
  out.cookies = in.get_header_value("Cookie");
  out.address = in.remote_addr;
  out.viaHttps = in.get_header_value("X-Forwarded-Proto") == "https";
  return out;
}

void ToHttp(const WebResponse& in, httplib::Response& out) {
  out.status = in.status;
  for (const auto& [name, value] : in.headers) out.set_header(name, value);
  out.set_content(in.body, in.contentType);
}

// Splits at the last colon, as an IPv6 host has colons of its own: [::1]:8024 gives host ::1,
// without the brackets, and port 8024.
bool SplitAddress(const std::string& address, std::string& host, int& port) {
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos) return false;
  host = address.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    port = std::stoi(address.substr(colon + 1));
  } catch (const std::exception&) {
    return false;
  }
  return !host.empty() && port > 0 && port < 65536;
}

}  // namespace

// Exit status 2 means an address that cannot be split, 1 a port that cannot be bound, and 0 a stop
// by signal.
int Serve(WebAdmin& admin, const std::string& address, void (*ready)(const std::string&)) {
  std::string host;
  int port = 0;
  if (!SplitAddress(address, host, port)) {
    std::fprintf(stderr, "tolvan-webadmin: %s is no ADDRESS:PORT\n", address.c_str());
    return 2;
  }
  httplib::Server server;
  std::mutex one;
  const auto handle = [&](const httplib::Request& request, httplib::Response& response) {
    const WebRequest in = FromHttp(request);
    // The pool's workers call this at the same time; the lock lets one request at a time into
    // WebAdmin. It is taken after the request is copied.
    std::lock_guard<std::mutex> lock(one);
    ToHttp(admin.Handle(in), response);
  };
  server.Get(".*", handle);
  server.Post(".*", handle);
  server.set_payload_max_length(kLongestBody);
  server.set_read_timeout(kReadTimeoutSeconds, 0);
  // The server takes ownership of the pool and deletes it.
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  if (!server.bind_to_port(host, port)) {
    std::fprintf(stderr, "tolvan-webadmin: cannot listen on %s\n", address.c_str());
    return 1;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Blocked before the listener starts, because threads inherit the mask. Otherwise a signal could
  // reach a thread that has it unblocked and end the process instead of waking sigwait.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  std::thread listener([&] { server.listen_after_bind(); });
  ready(address);
  int signal = 0;
  sigwait(&stop, &signal);
  // Stopping makes listen_after_bind return, so the join can finish before the server is
  // destroyed.
  server.stop();
  listener.join();
  return 0;
}

}  // namespace webadmin
