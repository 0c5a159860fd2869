#include "lines/programs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "harness/fake_console.h"
#include "harness/run_program.h"
#include "harness/socket_line.h"
#include "harness/test_node.h"
#include "lines/serial_line.h"
#include "os/failure.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

// Reads `count` bytes from `fd`, giving up after a few seconds of silence.
std::string ReadBytes(int fd, size_t count) {
  std::string got;
  char buf[4096];
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    ssize_t n = read(fd, buf, std::min(sizeof buf, count - got.size()));
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

class Programs : public ::testing::Test {
 protected:
  Programs() {
    ctx.homeDir = home.path();
    ctx.node = "2";
    ctx.port = "COM1";
    ctx.speed = "9600";
  }
  void Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    std::string path = home.Write("bin/" + name, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), mode);
  }
  void Pair(int fds[2]) { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }

  TempDir home;
  ProgramContext ctx;
};

TEST_F(Programs, ArgumentsReachTheProgramVerbatim) {
  Script("ShowArgs",
         "{ pwd -P; printf '%s\\n' \"$TOLVAN_NODE\" \"$TOLVAN_PORT\" \"$TOLVAN_SPEED\" "
         "\"$TOLVAN_HOME\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > out.txt");
  std::string before = std::filesystem::current_path();
  int status = RunProgram(ctx, {"showargs", "; rm -rf x", "$(touch pwned)", "a  b", "*", ""});
  EXPECT_EQ(status, 0);
  std::string home_ = std::filesystem::canonical(home.path());
  EXPECT_EQ(home.Read("out.txt"), home_ + "\n2\nCOM1\n9600\n" + home.path() +
                                      "\n[; rm -rf x]\n[$(touch pwned)]\n[a  b]\n[*]\n[]\n");
  EXPECT_FALSE(FileExists(home.path() + "/pwned"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Programs, LookupAndExitStatus) {
  Script("exit7", "exit 7");
  Script("NotExec", "exit 0", 0644);
  home.Write("outside", "#!/bin/sh\nexit 0\n");
  chmod((home.path() + "/outside").c_str(), 0755);
  struct Case {
    std::vector<std::string> argv;
    int status;
  } cases[] = {
      {{"exit7"}, 7},    {{"EXIT7", "x"}, 7},     {{"/bin/true"}, 0},   {{"/bin/false"}, 1},
      {{"missing"}, -1}, {{"notexec"}, -1},       {{"../outside"}, -1}, {{"..\\outside"}, -1},
      {{""}, -1},        {{"/no/such/prog"}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(ctx, c.argv), c.status) << c.argv[0];
  EXPECT_EQ(RunProgram(ctx, {}), -1);
}

TEST_F(Programs, HomeDirectoryRelativeToTheNode) {
  Script("exit7", "exit 7");
  Script("Cmd", "exit 5", 0644);
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::path home_(home.path());
  std::filesystem::current_path(home_.parent_path());
  ctx.homeDir = home_.filename();
  int program = RunProgram(ctx, {"exit7"});
  int commandFile = RunCommandFile(ctx, "cmd");
  std::filesystem::current_path(before);
  EXPECT_EQ(program, 7);
  EXPECT_EQ(commandFile, 5);
}

TEST_F(Programs, TerminalProgramsSuspendTheConsole) {
  FakeConsole console;
  ctx.suspendConsole = [&console] { console.Suspend(); };
  ctx.resumeConsole = [&console] { console.Resume(); };
  RunProgram(ctx, {"/bin/true"});
  EXPECT_EQ(console.suspends, 0);
  ctx.takesTerminal = true;
  RunProgram(ctx, {"/bin/true"});
  EXPECT_EQ(RunProgram(ctx, {"missing"}), -1);
  EXPECT_EQ(console.suspends, console.resumes);
  EXPECT_GE(console.suspends, 1);
}

TEST_F(Programs, CommandFilesRunThroughTheShell) {
  Script("DropDosL", "echo $TOLVAN_NODE > node.txt; exit 3", 0644);
  EXPECT_EQ(RunCommandFile(ctx, "dropdosl"), 3);
  EXPECT_EQ(home.Read("node.txt"), "2\n");
  EXPECT_EQ(RunCommandFile(ctx, "DROPDOSR"), -1);
}

// Every byte value goes to the program and back, both when the node relays and when the
// program uses the line's device directly.
TEST_F(Programs, LineBytesReachTheProgramAndBack) {
  Script("echo256", "exec head -c 256");
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (bool device : {false, true}) {
    int fds[2];
    Pair(fds);
    SocketLine line(fds[0], device);
    std::string echoed;
    std::thread caller([&] {
      (void)!write(fds[1], all.data(), all.size());
      echoed = ReadBytes(fds[1], all.size());
    });
    EXPECT_EQ(RunProgram(ctx, {"echo256"}, &line), 0);
    caller.join();
    EXPECT_EQ(echoed, all) << (device ? "device" : "relayed");
    EXPECT_EQ(line.wasTransparent, !device);
    EXPECT_FALSE(line.transparent);
    close(fds[0]);
    close(fds[1]);
  }
}

TEST_F(Programs, CarrierLossEndsTheProgram) {
  Script("sleeper", "echo ready; sleep 30; echo late > late.txt");
  int fds[2];
  Pair(fds);
  SocketLine line(fds[0], false);
  std::thread caller([&] {
    ReadBytes(fds[1], 6);
    close(fds[1]);
  });
  auto start = std::chrono::steady_clock::now();
  int status = RunProgram(ctx, {"sleeper"}, &line);
  caller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(status, 128 + SIGHUP);
  EXPECT_FALSE(line.transparent);
  EXPECT_FALSE(FileExists(home.path() + "/late.txt"));
  close(fds[0]);
}


// Real Zmodem transfers both ways: the board's program behind the relayed line, the
// caller's program on the other end of it.
TEST_F(Programs, ZmodemTransfersArriveIntact) {
  if (!FileExists("/usr/bin/sz") || !FileExists("/usr/bin/rz")) GTEST_SKIP() << "lrzsz missing";
  MakeDirectories(home.path() + "/bin");
  MakeDirectories(home.path() + "/caller");
  MakeDirectories(home.path() + "/upload");
  std::filesystem::create_symlink("/usr/bin/sz", home.path() + "/bin/sz");
  std::filesystem::create_symlink("/usr/bin/rz", home.path() + "/bin/rz");
  std::string data(300000, '\0');
  std::mt19937 random(7);
  for (char& c : data) c = static_cast<char>(random());
  for (int i = 0; i < 256; ++i) data[static_cast<size_t>(i)] = static_cast<char>(i);
  home.Write("files/GAME.ZIP", data);
  home.Write("caller/UP.ZIP", data);
  struct Case {
    std::vector<std::string> board, caller;
    std::string received;
  } cases[] = {
      {{"sz", "files/GAME.ZIP"}, {"/usr/bin/rz", "-q"}, "caller/GAME.ZIP"},
      {{"rz", "-q"}, {"/usr/bin/sz", "-q", "UP.ZIP"}, "UP.ZIP"},
  };
  for (const auto& c : cases) {
    int fds[2];
    Pair(fds);
    // The caller stays connected after the caller's program ends, until the board's ends.
    pid_t caller = StartCaller(fds[1], home.path() + "/caller", c.caller);
    SocketLine line(fds[0], false);
    EXPECT_EQ(RunProgram(ctx, c.board, &line), 0) << c.board[0];
    close(fds[0]);
    close(fds[1]);
    int status = 0;
    waitpid(caller, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.caller[0];
    EXPECT_TRUE(home.Read(c.received) == data) << c.received;
  }
}

bool GoneWithin(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 20) {
    if (ProcessGone(pid)) return true;
    usleep(20 * 1000);
  }
  return false;
}

// A program that neither reads nor exits, ignores the hang-up signal and leaves a helper
// running: the caller's time still ends it and everything it started, relayed or on the
// device, and the node log hears why.
TEST_F(Programs, TheCallersTimeEndsAProgramThatNeverReadsNorExits) {
  Script("stubborn", "trap '' HUP; sleep 300 & echo $! > helper.pid; while :; do sleep 1; done");
  for (bool device : {false, true}) {
    int fds[2];
    Pair(fds);
    SocketLine line(fds[0], device);
    std::vector<std::string> logged;
    ctx.log = [&](const std::string& text) { logged.push_back(text); };
    ctx.deadlineMs = MonotonicMs() + 300;
    auto start = std::chrono::steady_clock::now();
    ProgramResult result = RunOnLine(ctx, {"stubborn"}, line);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(result.end, ProgramEnd::TimeUp);
    EXPECT_EQ(result.status, 128 + SIGKILL);
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "[!] Ended Program [stubborn]: The Caller's Time Ran Out"}));
    pid_t helper = std::stoi(home.Read("helper.pid"));
    EXPECT_TRUE(GoneWithin(helper, 2000)) << (device ? "device" : "relayed");
    close(fds[0]);
    close(fds[1]);
  }
}

// A transfer stands still when the caller sends nothing and the program only repeats short
// headers: it is ended, and the caller still gets what the program sent on its way out (a
// protocol's cancel). A program streaming a file to a silent caller, or one taking what the
// caller sends, moves and runs to its end.
TEST_F(Programs, ATransferStandingStillIsEndedButOneThatMovesIsNot) {
  Script("waiting", "trap 'printf CANCEL; exit 1' HUP; while :; do printf hdr; sleep 0.1; done");
  Script("streaming",
         "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do head -c 2000 /dev/zero; sleep 0.1; done");
  Script("taking", "exec head -c 12 >/dev/null");
  struct Case {
    const char* program;
    bool callerTypes;
    ProgramEnd end;
    int status;
  } cases[] = {
      {"waiting", false, ProgramEnd::Idle, 1},
      {"streaming", false, ProgramEnd::Exited, 0},
      {"taking", true, ProgramEnd::Exited, 0},
  };
  ctx.idleMs = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    int fds[2];
    Pair(fds);
    SocketLine line(fds[0], false);
    std::vector<std::string> logged;
    ctx.log = [&](const std::string& text) { logged.push_back(text); };
    std::string received;
    std::atomic<bool> done{false};
    std::thread caller([&] {
      char buf[4096];
      while (!done) {
        if (c.callerTypes) (void)!write(fds[1], "k", 1);
        pollfd p{fds[1], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(fds[1], buf, sizeof buf);
        if (n <= 0) break;
        received.append(buf, static_cast<size_t>(n));
      }
    });
    ctx.deadlineMs = MonotonicMs() + 8000;  // a stand-still that is missed ends here
    ProgramResult result = RunOnLine(ctx, {c.program}, line);
    done = true;
    caller.join();
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.status, c.status);
    if (c.end == ProgramEnd::Idle) {
      EXPECT_EQ(
          logged,
          (std::vector<std::string>{"[!] Ended Program [waiting]: The Transfer Stood Still"}));
      EXPECT_TRUE(received.ends_with("CANCEL")) << received;
    } else {
      EXPECT_TRUE(logged.empty());
    }
    close(fds[0]);
    close(fds[1]);
  }
}

// A send that fails while the program talks ends the relay as the carrier test would, or
// drops the bytes a stuck caller does not take; neither escapes as an error.
TEST_F(Programs, FailedSendsToTheCallerEndOrSkip) {
  struct FailingLine : SocketLine {
    FailingLine(int fd, bool timeOut) : SocketLine(fd, false), timeOut(timeOut) {}
    void Write(std::string_view) override {
      if (timeOut) throw DeviceTimeout("the caller takes nothing");
      throw CarrierLost("the caller went");
    }
    bool timeOut;
  };
  Script("chatty", "while :; do echo talk; done");
  Script("brief", "echo once");
  for (bool timeOut : {false, true}) {
    int fds[2];
    Pair(fds);
    FailingLine line(fds[0], timeOut);
    ProgramResult result = RunOnLine(ctx, {timeOut ? "brief" : "chatty"}, line);
    EXPECT_EQ(result.end, timeOut ? ProgramEnd::Exited : ProgramEnd::CarrierLost);
    close(fds[0]);
    close(fds[1]);
  }
  // What the stuck caller never took does not count as a transfer moving.
  int fds[2];
  Pair(fds);
  FailingLine line(fds[0], true);
  ctx.idleMs = 300;
  ctx.deadlineMs = MonotonicMs() + 8000;
  EXPECT_EQ(RunOnLine(ctx, {"chatty"}, line).end, ProgramEnd::Idle);
  close(fds[0]);
  close(fds[1]);
}

// A pseudo-terminal standing in for the serial device; the test holds the modem's end.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0) ADD_FAILURE() << "no pty";
    device = ptsname(master);
  }
  ~Pty() { Hang(); }
  // `count` bytes from the program. Until a program has the device open again the master
  // reports a hang-up, which is waited out here.
  std::string Read(size_t count) {
    std::string got;
    char buf[64];
    for (int waited = 0; got.size() < count && waited < 5000; waited += 10) {
      ssize_t n = read(master, buf, std::min(sizeof buf, count - got.size()));
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      if (n <= 0) usleep(10 * 1000);
    }
    return got;
  }
  void Hang() {
    if (master >= 0) close(master);
    master = -1;
  }
  int master;
  std::string device;
};

// With the serial port released the program opens the device itself; the node only watches
// for the hang-up and ends the program on it.
TEST_F(Programs, AReleasedSerialPortIsTheProgramsOwnDevice) {
  Script("echo5", "head -c 5; printf done");
  Script("waiter", "printf ready; sleep 30");
  Pty pty;
  SerialLine line(pty.device, LineOptions{});
  line.Open("COM1:2400,n,8,1,ds,cs3000");
  line.Close();

  std::string echoed;
  std::thread caller([&] {
    (void)!write(pty.master, "hello", 5);
    echoed = pty.Read(9);
  });
  ProgramResult result = RunOnLine(ctx, {"echo5"}, line);
  caller.join();
  EXPECT_EQ(result.end, ProgramEnd::Exited);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(echoed, "hellodone");
  EXPECT_FALSE(line.IsOpen());

  std::thread hangUp([&] {
    EXPECT_EQ(pty.Read(5), "ready");
    pty.Hang();
  });
  auto start = std::chrono::steady_clock::now();
  result = RunOnLine(ctx, {"waiter"}, line);
  hangUp.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(result.end, ProgramEnd::CarrierLost);
  EXPECT_EQ(result.status, 128 + SIGHUP);
}

}  // namespace
}  // namespace tolvan::test
