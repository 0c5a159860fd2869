#pragma once
// The caller's side of an end-to-end test: a TCP client that speaks telnet (or raw bytes),
// runs what the node sends through the ANSI screen model and answers the terminal probes a
// real terminal answers. No threads: the socket is read inside the waits and the sends.
#include <string>
#include <string_view>
#include <vector>

#include "lines/telnet_codec.h"
#include "text/ansi_interpreter.h"
#include "text/screen_model.h"
#include "text/utf8_text.h"

namespace tolvan::test {

// How the caller's transfer program is run over the call (caller_transfer.cpp).
struct TransferOptions {
  int timeoutMs = 30000;        // the program is killed after this long
  size_t hangUpAfterBytes = 0;  // > 0: the caller hangs up once this much has come
};

struct CallerOptions {
  bool telnet = true;
  bool answerCursorQuery = true;  // ESC[6n -> ESC[row;colR, as an ANSI terminal does
  bool answerCtrlC = false;       // the byte 3 probe -> byte 3, as a TVX terminal does
  std::string enter;              // empty: CR NUL on telnet (as the telnet program), CR on raw
  int connectTimeoutMs = 5000;    // how long to retry while no node listens or takes the call
  std::string fromHost;           // the caller's own address (127.0.0.2); empty: any
  bool utf8 = false;  // the terminal decodes UTF-8: the screen (and its cursor) counts characters
};

// A connection made elsewhere (an SSH client's end of a socket pair) that the caller adopts.
struct AdoptedFd {
  int fd;
};

class TestCaller {
 public:
  explicit TestCaller(int port, CallerOptions options = {});
  TestCaller(AdoptedFd connection, CallerOptions options);
  ~TestCaller();
  TestCaller(const TestCaller&) = delete;
  TestCaller& operator=(const TestCaller&) = delete;

  // Sends the bytes one key at a time.
  void Type(std::string_view text);
  void Enter();
  // Sends the bytes in one piece (an escape sequence, a burst).
  void Press(std::string_view bytes);

  // Waits until `text` appears in the transcript after the end of the last successful
  // WaitFor, so a test moves forward through the call.
  bool WaitFor(std::string_view text, int timeoutMs = 10000);
  // Which of `texts` comes first after that end: its index, or -1 on a time-out. The end
  // stays where it was, so a WaitFor for the text found moves on past it.
  int WaitForFirst(const std::vector<std::string>& texts, int timeoutMs = 10000);
  // Waits until `text` is on the screen.
  bool WaitForScreen(std::string_view text, int timeoutMs = 10000);
  // Takes in what arrives within `ms`.
  void Drain(int ms = 0);

  std::string Row(int n) const { return screen_.RowText(n); }
  const ScreenModel& Screen() const { return screen_; }
  // Every byte received, telnet framing removed.
  const std::string& Transcript() const { return transcript_; }

  // Runs the caller's own program (sz, rz ...) in `dir` over the call, as a terminal
  // program does: telnet framing stays with the caller, the program sees the plain bytes.
  // What the node sent after the last WaitFor goes to the program first. Returns its exit
  // status, or -1 when it was killed or the caller hung up.
  int RunTransfer(const std::vector<std::string>& argv, const std::string& dir,
                  TransferOptions transfer = {});

  // False once the node closed the connection (or it never opened).
  bool Connected();
  // errno of the failed connect, 0 after a successful one.
  int ConnectError() const { return connectError_; }
  bool WaitClosed(int timeoutMs = 10000);
  void Close();

 private:
  bool Poll(int timeoutMs);
  bool TurnedAway(long long deadline);
  void Take(const std::string& decoded);
  void FeedScreen(size_t upTo);
  void Send(std::string_view bytes);
  void Flush();

  CallerOptions options_;
  TelnetCodec codec_;
  ScreenModel screen_;
  AnsiInterpreter ansi_{screen_};
  int fd_ = -1;
  int connectError_ = 0;
  std::string transcript_;
  size_t mark_ = 0;  // end of the last WaitFor match
  size_t fed_ = 0;   // transcript bytes the screen has seen
  Utf8Decoder decoder_;
};

// The same caller without telnet: bytes go both ways unchanged.
class RawCaller : public TestCaller {
 public:
  explicit RawCaller(int port, CallerOptions options = {})
      : TestCaller(port, WithoutTelnet(options)) {}

 private:
  static CallerOptions WithoutTelnet(CallerOptions options) {
    options.telnet = false;
    return options;
  }
};

}  // namespace tolvan::test
