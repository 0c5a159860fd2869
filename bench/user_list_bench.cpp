// The user list of a board with 20,000 users to a telnet caller, pause prompts answered as
// they come, against the same number of bytes over a bare loopback connection in the same
// pages, each page waiting for the caller's key, in one run.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "bench_users.h"
#include "config/settings.h"
#include "data/password.h"
#include "harness/test_board.h"
#include "loopback.h"
#include "marker_reader.h"
#include "os/files.h"
#include "timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using tolvan::Framing;
using tolvan::bench::MarkerReader;

constexpr int kUsers = 20000;
constexpr int kRowsPerPage = 20;
constexpr int kPauses = (kUsers - 1) / kRowsPerPage;
constexpr int kRuns = 3;
constexpr int kStepTimeoutMs = 30000;
constexpr double kTargetSeconds = 1.0;
constexpr std::string_view kEnter("\r\0", 2);
constexpr std::string_view kHeading = "Computer Type";
constexpr std::string_view kPause = "Press Any Key";
constexpr std::string_view kMenu = "Mins Left";

// Users 1 to kUsers; number 1 logs on with the password SECRET.
void AddUsers(tolvan::test::TestBoard& board) {
  tolvan::SystemSettings cheap;
  cheap.passwordOpsLimit = 1;
  cheap.passwordMemLimitKb = 8;
  const std::string hash = tolvan::HashPassword(cheap, "SECRET");
  tolvan::bench::WriteBenchUsers(board, kUsers, hash);
}

void Step(MarkerReader& reader, std::string_view prompt, std::string_view answer) {
  tolvan::bench::AnswerPrompt(reader, prompt, answer, kStepTimeoutMs);
}

struct Listing {
  double seconds = 0;
  size_t bytes = 0;
};

// One call: log on, U, and the list timed from its heading to the menu prompt after it.
Listing ThroughNode(int port) {
  MarkerReader reader(tolvan::bench::ConnectLoopback(port), Framing::Telnet);
  tolvan::bench::LogOnAsBenchCaller(reader, 1, kStepTimeoutMs);
  Step(reader, kMenu, "u");
  reader.WaitFor(kHeading, kStepTimeoutMs);
  const size_t before = reader.Received();
  const auto start = SteadyClock::now();
  for (int page = 0; page < kPauses; ++page) Step(reader, kPause, "x");
  reader.WaitFor(kMenu, kStepTimeoutMs);
  Listing listing{tolvan::bench::SecondsSince(start), reader.Received() - before};
  Step(reader, "", "g");
  Step(reader, "Are You Sure?", "y");
  return listing;
}

// The same bytes from a bare sender: kPauses pages that end in the pause text, each sent in
// one write once the caller's key for the one before has come, then the menu prompt.
double ThroughBareSocket(size_t bytes) {
  tolvan::bench::Listener listener = tolvan::bench::ListenLoopback();
  const size_t pageBytes = bytes / (kPauses + 1);
  std::thread sender([&] {
    int fd = tolvan::bench::AcceptBlocking(listener.fd);
    tolvan::bench::SendAll(fd, std::string(kHeading));
    std::string page(pageBytes, 'x');
    page += kPause;
    for (int n = 0; n < kPauses; ++n) {
      tolvan::bench::SendAll(fd, page);
      char key;
      pollfd p{fd, POLLIN, 0};
      while (recv(fd, &key, 1, 0) != 1) poll(&p, 1, kStepTimeoutMs);
    }
    tolvan::bench::SendAll(fd, std::string(pageBytes, 'x') + std::string(kMenu));
    close(fd);
  });
  double seconds = 0;
  {
    MarkerReader reader(tolvan::bench::ConnectLoopback(listener.port), Framing::Raw);
    reader.WaitFor(kHeading, kStepTimeoutMs);
    const auto start = SteadyClock::now();
    for (int page = 0; page < kPauses; ++page) Step(reader, kPause, "x");
    reader.WaitFor(kMenu, kStepTimeoutMs);
    seconds = tolvan::bench::SecondsSince(start);
  }
  sender.join();
  close(listener.fd);
  return seconds;
}

}  // namespace

int main() {
  try {
    tolvan::test::TestBoard board;
    board.SetSetting("callerCharset", "cp437");
    AddUsers(board);
    board.StartNode();
    Listing node{1e9, 0};
    double bare = 1e9;
    for (int run = 0; run < kRuns; ++run) {
      Listing listing = ThroughNode(board.Port());
      if (listing.seconds < node.seconds) node = listing;
      bare = std::min(bare, ThroughBareSocket(listing.bytes));
    }
    std::printf(
        "user list of %d users (%.1f MB, %d pause prompts) to a telnet caller, best of %d: "
        "node %.3f s (target < %.1f s) %s; the same bytes and pauses over a bare socket "
        "%.3f s; bare / node ratio %.3f\n",
        kUsers, static_cast<double>(node.bytes) / 1e6, kPauses, kRuns, node.seconds,
        kTargetSeconds, node.seconds < kTargetSeconds ? "met" : "MISSED", bare,
        bare / node.seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "user_list_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
