// The demo board's transfer programs for real: each runs behind the relayed line the way the
// node starts it, with the caller's own lrzsz program on the other end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "harness/socket_line.h"
#include "harness/test_node.h"
#include "lines/programs.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

struct Transfer {
  const char* name;
  std::vector<std::string> board;   // the board's program and the arguments the node passes
  std::vector<std::string> caller;  // the caller's program, run in caller/
  std::string sent;                 // the file that goes over the line
  std::string received;
};

TEST(DemoBoardTransfers, SendAndReceiveWithTheCallersLrzsz) {
  for (const char* tool : {"/usr/bin/sz", "/usr/bin/rz", "/usr/bin/sx", "/usr/bin/rx"})
    if (!FileExists(tool)) GTEST_SKIP() << "lrzsz missing";
  TempDir home;
  fs::copy(TOLVAN_SOURCE_DIR "/board/bin", home.path() + "/bin");
  MakeDirectories(home.path() + "/caller");
  MakeDirectories(home.path() + "/files/uploads");
  std::string data(120000, '\0');
  std::mt19937 random(11);
  for (char& c : data) c = static_cast<char>(random());
  home.Write("files/general/GAME.ZIP", data);
  home.Write("caller/UP.ZIP", data);
  home.Write("caller/UP2.ZIP", data);

  const Transfer transfers[] = {
      {"zmodem download", {"zmodem-d", "files\\general\\GAME.ZIP", ""}, {"/usr/bin/rz", "-q"},
       "files/general/GAME.ZIP", "caller/GAME.ZIP"},
      {"zmodem upload", {"zmodem-u", "files\\uploads\\"}, {"/usr/bin/sz", "-q", "UP.ZIP"},
       "caller/UP.ZIP", "files/uploads/UP.ZIP"},
      {"xmodem upload", {"xmodem-u", "files\\uploads\\UP2.ZIP"},
       {"/usr/bin/sx", "-q", "UP2.ZIP"}, "caller/UP2.ZIP", "files/uploads/UP2.ZIP"},
  };
  ProgramContext context;
  context.homeDir = home.path();
  for (const Transfer& t : transfers) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    pid_t caller = StartCaller(fds[1], home.path() + "/caller", t.caller);
    SocketLine line(fds[0], false);
    RunProgram(context, t.board, &line);
    close(fds[0]);
    close(fds[1]);
    int status = 0;
    waitpid(caller, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << t.name;
    // XMODEM pads the last block; the data itself must arrive whole.
    std::string got = home.Read(t.received);
    EXPECT_EQ(got.substr(0, data.size()), data) << t.name;
  }
}

}  // namespace
}  // namespace tolvan::test
