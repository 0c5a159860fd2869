// Zmodem both ways through the virtual modem with telnet framing: the board's program behind
// the node's relay, the caller's program behind a telnet client as a terminal program runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/free_port.h"
#include "harness/in_process_broker.h"
#include "harness/run_program.h"
#include "harness/test_node.h"
#include "lines/programs.h"
#include "lines/telnet_codec.h"
#include "os/failure.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr size_t kFileSize = 1 << 20;
constexpr size_t kRelayCap = 64 * 1024;  // bytes held for one side before reading stops
constexpr int kProgramEndMs = 10000;

// 1 MB of random bytes, led by the byte pairs telnet framing cares about (CR NUL, CR LF,
// IAC IAC) and by every byte value.
std::string TransferData() {
  std::string data = std::string("\r\0\r\n\xff\xff\r\xff\xff\r\0\r\r\n\n\r", 16);
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  std::mt19937 random(11);
  while (data.size() < kFileSize) data += static_cast<char>(random());
  return data;
}

// What the line gives the node until `expected` has come (or 2 seconds pass).
std::string ReadUntil(Line& line, const std::string& expected) {
  std::string got;
  long long deadline = MonotonicMs() + 2000;
  while (got.find(expected) == std::string::npos && MonotonicMs() < deadline) {
    line.Wait(static_cast<int>(deadline - MonotonicMs()), -1);
    while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
  }
  return got;
}

// The caller's terminal program: a telnet client on its own thread, copying between its
// connection to the modem and the caller's transfer program on `programFd`.
class TelnetClient {
 public:
  TelnetClient(int port, int programFd)
      : tcp_(ConnectTcp({"127.0.0.1", port})), program_(programFd) {
    if (tcp_ < 0) throw std::runtime_error("TelnetClient: cannot connect");
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("TelnetClient: no pipe");
    thread_ = std::thread([this] { Run(); });
  }
  ~TelnetClient() {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    close(tcp_);
    close(stop_[0]);
    close(stop_[1]);
  }
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;

 private:
  void Run() {
    try {
      while (Step()) {
      }
    } catch (const CarrierLost&) {
      // The modem hung up: the client's part is over.
    }
  }

  // One blocking wait and what it allows; false once told to stop or the modem went away.
  bool Step() {
    const std::string& toModem = codec_.Output();
    short tcpEvents =
        (toProgram_.size() < kRelayCap ? POLLIN : 0) | (toModem.empty() ? 0 : POLLOUT);
    short programEvents =
        (toModem.size() < kRelayCap ? POLLIN : 0) | (toProgram_.empty() ? 0 : POLLOUT);
    // A program that has ended is no longer polled: its hang-up would wake every wait.
    pollfd p[3] = {{stop_[0], POLLIN, 0},
                   {tcp_, tcpEvents, 0},
                   {programOpen_ ? program_ : -1, programEvents, 0}};
    if (poll(p, 3, -1) < 0) return errno == EINTR;
    if (p[0].revents) return false;
    constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
    if ((p[1].revents & kReadable) && !FromModem()) return false;
    if (p[2].revents & kReadable) FromProgram();
    Deliver();
    return true;
  }

  bool FromModem() {
    char buffer[8192];
    long n = ReadSome(tcp_, buffer, sizeof buffer);
    if (n < 0) return false;
    codec_.Receive(std::string_view(buffer, static_cast<size_t>(n)));
    toProgram_ += codec_.TakeInput();
    return true;
  }

  void FromProgram() {
    char buffer[8192];
    long n = ReadSome(program_, buffer, sizeof buffer);
    if (n < 0) programOpen_ = false;  // the program ended; the call stays up
    if (n > 0) codec_.Send(std::string_view(buffer, static_cast<size_t>(n)));
  }

  // Sends what each side can take now; the codec's output holds its replies too.
  void Deliver() {
    std::string& toModem = codec_.Output();
    if (!toModem.empty()) toModem.erase(0, SendSome(tcp_, toModem));
    try {
      if (programOpen_ && !toProgram_.empty()) toProgram_.erase(0, SendSome(program_, toProgram_));
    } catch (const CarrierLost&) {
      programOpen_ = false;
    }
    if (!programOpen_) toProgram_.clear();  // the program has gone: what still comes is dropped
  }

  TelnetCodec codec_{Framing::Telnet, TelnetSide::Caller};
  int tcp_;
  int program_;
  int stop_[2] = {-1, -1};
  bool programOpen_ = true;
  std::string toProgram_;
  std::thread thread_;
};

// The exit status of `pid`, killing it when it has not ended within kProgramEndMs.
int Reap(pid_t pid) {
  int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    pollfd p{pidFd, POLLIN, 0};
    if (poll(&p, 1, kProgramEndMs) <= 0) kill(pid, SIGKILL);
    close(pidFd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TransferOverTelnet, ZmodemBothWaysArrivesByteIdentical) {
  if (!FileExists("/usr/bin/sz") || !FileExists("/usr/bin/rz")) GTEST_SKIP() << "lrzsz missing";
  TempDir home;
  MakeDirectories(home.path() + "/bin");
  MakeDirectories(home.path() + "/caller");
  std::filesystem::create_symlink("/usr/bin/sz", home.path() + "/bin/sz");
  std::filesystem::create_symlink("/usr/bin/rz", home.path() + "/bin/rz");
  const std::string data = TransferData();
  home.Write("files/GAME.BIN", data);
  home.Write("caller/UP.BIN", data);
  ProgramContext ctx{.homeDir = home.path(), .node = "1", .port = "COM1", .speed = "9600"};

  struct Case {
    std::vector<std::string> board, caller;
    std::string received;
  } cases[] = {
      {{"sz", "files/GAME.BIN"}, {"/usr/bin/rz"}, "caller/GAME.BIN"},
      {{"rz"}, {"/usr/bin/sz", "UP.BIN"}, "UP.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board[0] + " on the board");
    int port = FreePort();
    InProcessBroker broker(port);
    LineOptions options;
    options.ringIntervalMs = 200;
    std::unique_ptr<Line> line = MakeLine(broker.Line(), broker.For(options, "1"));
    line->Open("COM1:9600,n,8,1,ds,cs3000");
    ASSERT_TRUE(broker.WaitReady("1", *line));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    {
      TelnetClient client(port, pair[0]);
      ASSERT_EQ(ReadUntil(*line, "2\r"), "2\r");
      line->Write("ATA\r");
      ASSERT_NE(ReadUntil(*line, "17\r").find("17\r"), std::string::npos);
      pid_t caller = StartOnSocket(c.caller, home.path() + "/caller", pair[1]);
      ASSERT_GT(caller, 0);
      close(pair[1]);
      long long start = MonotonicMs();
      EXPECT_EQ(RunProgram(ctx, c.board, line.get()), 0);
      EXPECT_EQ(Reap(caller), 0) << c.caller[0];
      EXPECT_TRUE(line->Carrier());
      EXPECT_LT(MonotonicMs() - start, 8000);  // no stalls waiting on retries
    }
    close(pair[0]);
    std::string received = home.Read(c.received);
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data) << c.received;
  }
}

}  // namespace
}  // namespace tolvan::test
