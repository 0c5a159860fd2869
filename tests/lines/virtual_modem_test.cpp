#include "lines/virtual_modem.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>

#include "harness/free_port.h"
#include "harness/in_process_broker.h"
#include "harness/test_caller.h"
#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

using namespace std::string_literals;

const std::string kOffer = "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x18"s;
constexpr const char* kSettings = "COM1:2400,n,8,1,ds,cs3000";

LineOptions Fast() {
  LineOptions options;
  options.escapeGuardMs = 0;
  options.ringIntervalMs = 100;
  options.writeTimeoutMs = 300;
  return options;
}

// What the modem gives the node until `expected` has come (or 2 seconds pass).
std::string ReadUntil(Line& line, const std::string& expected, int timeoutMs = 2000) {
  std::string got;
  long long deadline = MonotonicMs() + timeoutMs;
  while (got.find(expected) == std::string::npos && MonotonicMs() < deadline) {
    line.Wait(static_cast<int>(deadline - MonotonicMs()), -1);
    while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
  }
  return got;
}

// A bare TCP client, so the tests see every byte the modem sends.
struct Client {
  explicit Client(int port) : fd(ConnectTcp({"127.0.0.1", port})), error(fd < 0 ? errno : 0) {}
  ~Client() {
    if (fd >= 0) close(fd);
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  // Everything that arrives within `ms` of quiet; sets `closed` at end of stream.
  std::string Receive(int ms = 100) {
    std::string got;
    pollfd p{fd, POLLIN, 0};
    char buffer[65536];
    while (!closed && poll(&p, 1, ms) > 0) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) closed = true;
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  int fd;
  int error;
  bool closed = false;
};

// The modems get their callers from a line broker running in this process.
struct ModemTest : ::testing::Test {
  ModemTest() : port(FreePort()), broker(port) {}
  // A modem with its port open, once the broker knows it waits for a call.
  std::unique_ptr<VirtualModem> Make(Framing framing = Framing::Telnet,
                                     LineOptions options = Fast()) {
    const std::string id = std::to_string(++modems);
    auto modem = std::make_unique<VirtualModem>(broker.Line(), framing, broker.For(options, id));
    modem->Open(kSettings);
    broker.WaitReady(id, *modem);
    return modem;
  }
  // Rings the modem with `client` and answers: the caller is on line in data mode.
  void Answer(VirtualModem& modem, Client& client, const std::string& connect = "17\r") {
    ASSERT_GE(client.fd, 0);
    ASSERT_EQ(ReadUntil(modem, "2\r"), "2\r");
    modem.Write("ATA\r");
    ASSERT_NE(ReadUntil(modem, connect).find(connect), std::string::npos);
    ASSERT_TRUE(modem.Carrier());
  }
  // A caller the broker turns away: told so at once and hung up.
  void ExpectBusy(int waitingPort) {
    long long start = MonotonicMs();
    Client caller(waitingPort);
    std::string got = caller.Receive(300);
    EXPECT_EQ(got, std::string(kAllBusy) + "\r\n");
    EXPECT_TRUE(caller.closed);
    EXPECT_LT(MonotonicMs() - start, 1000);
  }
  int port;
  InProcessBroker broker;
  int modems = 0;
};

TEST_F(ModemTest, EveryCommandIsOkAndAnAnswerWithNobodyRingingIsNoCarrier) {
  auto modem = Make();
  modem->Write("ATE0V0\r");
  modem->Write("at&d0\r");
  modem->Write("ATS0=0M1L1X4V0Q0S7=15S2=1\r");
  modem->Write("hello\r\n");  // not a command: no reply
  modem->Write("AT\r");
  modem->Write("ATH0\r");
  modem->Write("ATA\r");
  EXPECT_EQ(ReadUntil(*modem, "3\r"), "0\r0\r0\r0\r0\r3\r");
  EXPECT_FALSE(modem->Carrier());
}

TEST_F(ModemTest, ACallerRingsUntilAnsweredThenTelnetIsNegotiatedAndDataFlows) {
  auto modem = Make();
  Client caller(port);
  EXPECT_EQ(ReadUntil(*modem, "2\r2\r2\r"), "2\r2\r2\r");  // repeats every ring interval
  EXPECT_FALSE(modem->Carrier());
  caller.Send("typed before the answer");
  modem->Write("ATA\r");
  EXPECT_EQ(caller.Receive(), kOffer);
  EXPECT_NE(ReadUntil(*modem, "17\r").find("17\r"), std::string::npos);
  EXPECT_TRUE(modem->Carrier());

  modem->Write("a\377b\r\n");
  EXPECT_EQ(caller.Receive(), "a\377\377b\r\n");
  caller.Send("\377\375\001x\r\ny\r\0\377\377"s);
  EXPECT_EQ(ReadUntil(*modem, "\xff"), "x\ry\r\xff");
  EXPECT_EQ(caller.Receive(), "");  // agreed options get no reply; no RING after answer
}

// A node with a forced speed takes the caller without the dialog: nothing is left for it to
// read but what the caller types.
TEST_F(ModemTest, TakingACallerPutsItOnLineWithoutReplies) {
  auto modem = Make();
  EXPECT_FALSE(modem->TakeCaller());  // nobody rings
  Client caller(port);
  for (long long end = MonotonicMs() + 2000; !modem->TakeCaller() && MonotonicMs() < end;)
    modem->Wait(50, -1);
  EXPECT_TRUE(modem->Carrier());
  EXPECT_EQ(caller.Receive(), kOffer);
  EXPECT_FALSE(modem->ByteWaiting());
  caller.Send("hi");
  EXPECT_EQ(ReadUntil(*modem, "hi"), "hi");
  EXPECT_FALSE(modem->TakeCaller());  // already on line
}

TEST_F(ModemTest, RawLinesSendNoNegotiationAndDoNotDoubleIac) {
  auto modem = Make(Framing::Raw);
  Client caller(port);
  Answer(*modem, caller);
  modem->Write("a\377b");
  EXPECT_EQ(caller.Receive(), "a\377b");
  caller.Send("x\n\377y\r\n");
  EXPECT_EQ(ReadUntil(*modem, "y\r"), "x\r\377y\r");
}

TEST_F(ModemTest, TheConnectCodeIsConfigurable) {
  LineOptions options = Fast();
  options.connectCode = "10";
  auto modem = Make(Framing::Telnet, options);
  Client caller(port);
  Answer(*modem, caller, "10\r");
}

TEST_F(ModemTest, ACallerWhoLeavesWhileRingingStopsTheRinging) {
  auto modem = Make();
  {
    Client caller(port);
    EXPECT_EQ(ReadUntil(*modem, "2\r"), "2\r");
    EXPECT_FALSE(modem->Ready());
  }
  EXPECT_EQ(ReadUntil(*modem, "never", 300), "");
  EXPECT_TRUE(modem->Ready());
  modem->Write("ATA\r");
  EXPECT_EQ(ReadUntil(*modem, "3\r"), "3\r");
}

TEST_F(ModemTest, EscapeThenHangUpClosesTheConnection) {
  auto modem = Make();
  Client caller(port);
  Answer(*modem, caller);
  caller.Receive();
  modem->Write("bye\x01\x01\x01");
  EXPECT_EQ(ReadUntil(*modem, "0\r"), "0\r");
  EXPECT_TRUE(modem->Carrier());  // command mode keeps the call
  modem->Write("ATH0\r");
  EXPECT_EQ(ReadUntil(*modem, "0\r"), "0\r");
  EXPECT_EQ(caller.Receive(), "bye");  // the escape itself never reaches the caller
  EXPECT_TRUE(caller.closed);
  EXPECT_FALSE(modem->Carrier());
  EXPECT_TRUE(modem->Ready());
}

TEST_F(ModemTest, TheEscapeNeedsItsGuardTimes) {
  LineOptions options = Fast();
  options.escapeGuardMs = 100;
  auto modem = Make(Framing::Telnet, options);
  Client caller(port);
  Answer(*modem, caller);
  caller.Receive();

  modem->Write("x\x01\x01\x01");  // no silence before: data
  poll(nullptr, 0, 150);
  modem->Write("y");  // ...and none after the next three either
  EXPECT_EQ(caller.Receive(), "x\x01\x01\x01y");

  poll(nullptr, 0, 150);
  modem->Write("\x01\x01\x01");
  EXPECT_EQ(ReadUntil(*modem, "0\r", 1000), "0\r");
  modem->Write("ATO\r");  // back on line
  EXPECT_EQ(ReadUntil(*modem, "17\r"), "17\r");
  modem->Write("z");
  EXPECT_EQ(caller.Receive(), "z");
}

TEST_F(ModemTest, NoEscapeIsSeenWhileTheLineIsTransparent) {
  auto modem = Make();
  Client caller(port);
  Answer(*modem, caller);
  caller.Receive();
  modem->SetTransparent(true);
  modem->Write("\x01\x01\001ATH0\r");
  caller.Send("a\r\n");
  EXPECT_EQ(ReadUntil(*modem, "\n"), "a\r\n");
  EXPECT_EQ(caller.Receive(), "\x01\x01\001ATH0\r");
  EXPECT_TRUE(modem->Carrier());
}

TEST_F(ModemTest, ACallerHangingUpIsCarrierLossAndTheModemListensAgain) {
  auto modem = Make();
  {
    Client caller(port);
    Answer(*modem, caller);
  }
  EXPECT_EQ(ReadUntil(*modem, "never", 200), "");
  EXPECT_FALSE(modem->Carrier());
  EXPECT_TRUE(modem->Ready());
  // The node's hang-up after the loss still gets its replies.
  modem->Write("\x01\x01\x01");
  modem->Write("ATH0\r");
  EXPECT_EQ(ReadUntil(*modem, "0\r"), "0\r");
}

TEST_F(ModemTest, ABrokenConnectionDuringASendIsCarrierLost) {
  auto modem = Make();
  Client caller(port);
  Answer(*modem, caller);
  linger reset{1, 0};
  setsockopt(caller.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(caller.fd);
  caller.fd = -1;
  poll(nullptr, 0, 50);
  EXPECT_THROW(modem->Write("hello"), CarrierLost);
  EXPECT_FALSE(modem->Carrier());
}

TEST_F(ModemTest, ACallerWhoTakesNothingTimesTheSendOut) {
  auto modem = Make();
  Client caller(port);
  Answer(*modem, caller);
  std::string chunk(1 << 16, 'x');
  long long start = MonotonicMs();
  auto fill = [&] {
    for (int i = 0; i < 2048; ++i) modem->Write(chunk);
  };
  EXPECT_THROW(fill(), DeviceTimeout);
  EXPECT_LT(MonotonicMs() - start, 3000);
}

TEST_F(ModemTest, ClosingAndReopeningThePortKeepsTheCaller) {
  auto modem = Make();
  Client caller(port);
  Answer(*modem, caller);
  modem->Close();
  caller.Send("typed meanwhile");
  ExpectBusy(port);  // a busy node takes no second caller
  modem->Open("COM1:9600,n,8,1,ds,cs3000");
  EXPECT_TRUE(modem->Carrier());
  EXPECT_EQ(ReadUntil(*modem, "meanwhile"), "typed meanwhile");
  EXPECT_FALSE(modem->Ready());
}

TEST_F(ModemTest, AClosedPortTakesNoCallsButKeepsACallerHandedOverBefore) {
  auto modem = Make();
  Client early(port);  // handed over, not yet taken by the modem
  poll(nullptr, 0, 100);
  modem->Close();
  ExpectBusy(port);
  modem->Open(kSettings);
  EXPECT_EQ(ReadUntil(*modem, "2\r"), "2\r");
  modem->Write("ATA\r");
  EXPECT_EQ(early.Receive(), kOffer);
}

TEST_F(ModemTest, CallersReachFreeNodesAndAreToldWhenAllAreBusy) {
  auto first = Make();
  auto second = Make();
  Client one(port);
  Client two(port);
  // Each modem rings for one of them.
  std::string rings[2];
  for (long long end = MonotonicMs() + 2000;
       (rings[0].empty() || rings[1].empty()) && MonotonicMs() < end;) {
    int i = 0;
    for (VirtualModem* modem : {first.get(), second.get()}) {
      modem->Wait(20, -1);
      while (modem->ByteWaiting()) rings[i] += static_cast<char>(modem->ReadByte());
      ++i;
    }
  }
  EXPECT_EQ(rings[0].substr(0, 2), "2\r");
  EXPECT_EQ(rings[1].substr(0, 2), "2\r");
  EXPECT_FALSE(first->Ready());
  ExpectBusy(port);
}

TEST_F(ModemTest, AFloodingCallerIsHeldAtTheBufferCapAndLosesNothing) {
  auto modem = Make(Framing::Raw);
  Client caller(port);
  Answer(*modem, caller);
  // The node reads nothing until the caller is stuck...
  std::string chunk(1 << 16, 'f');
  size_t sent = 0;
  while (sent < (size_t{256} << 20)) {
    ssize_t n = send(caller.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (n < 0) break;
    sent += static_cast<size_t>(n);
    modem->ByteWaiting();
  }
  modem->ByteWaiting();
  EXPECT_EQ(modem->BufferedInput(), TelnetCodec::kBufferCap);
  // ...then takes every byte.
  size_t received = 0;
  long long deadline = MonotonicMs() + 5000;
  while (received < sent && MonotonicMs() < deadline) {
    if (modem->ReadByte() >= 0)
      ++received;
    else
      modem->Wait(100, -1);
  }
  EXPECT_EQ(received, sent);
}

TEST_F(ModemTest, TheTestCallerTalksToTheModem) {
  auto modem = Make();
  TestCaller caller(port);
  ASSERT_TRUE(caller.Connected());
  ASSERT_EQ(ReadUntil(*modem, "2\r"), "2\r");
  modem->Write("ATA\r");
  ReadUntil(*modem, "17\r");
  modem->Write("\x1b[2J\x1b[3;5HWelcome\r\n\x1b[6n");
  EXPECT_TRUE(caller.WaitFor("Welcome"));
  EXPECT_EQ(caller.Row(3), "    Welcome");
  EXPECT_EQ(ReadUntil(*modem, "R"), "\x1b[4;1R");
  caller.Type("Jo");
  caller.Enter();
  EXPECT_EQ(ReadUntil(*modem, "\r"), "Jo\r");
  modem->Write("\x01\x01\x01");
  modem->Write("ATH0\r");
  EXPECT_TRUE(caller.WaitClosed(2000));
  EXPECT_FALSE(caller.Connected());
}

}  // namespace
}  // namespace tolvan::test
