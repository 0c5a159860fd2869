#pragma once
// The caller's line as a node sees it: a serial port with a Hayes modem behind it.
// Backends: the virtual modem over TCP (telnet, raw, SSH or a web page's WebSocket) and a
// real serial port.
#include <memory>
#include <string>
#include <string_view>

namespace tolvan {

// What a line learns of the caller's terminal from its protocol, before any probe.
struct LinePeer {
  std::string terminalType;  // telnet TTYPE or the SSH pty's TERM; empty when not told
  int columns = 0;           // the SSH pty's window size; 0 when not told
  int rows = 0;
  std::string userName;  // the SSH user name or RLogin's server user name; empty on others
  bool utf8Terminal = false;  // the line's own terminal decodes UTF-8 (the web page)
  std::string address;   // the caller's network address; the device on a serial line
  std::string lineKind;  // telnet, raw, rlogin, ssh, web or serial
};

class Line {
 public:
  virtual ~Line() = default;

  // Opens the port with a settings text such as "COM1:2400,n,8,1,ds,cs3000".
  // Reopening at another speed keeps a connected caller connected.
  virtual void Open(const std::string& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Data Carrier Detect.
  virtual bool Carrier() = 0;
  // Services the device without blocking and tells whether a byte is waiting.
  virtual bool ByteWaiting() = 0;
  // Takes one waiting byte; -1 when none is waiting.
  virtual int ReadByte() = 0;
  // Sends bytes; telnet framing (IAC doubling) is the backend's business.
  virtual void Write(std::string_view bytes) = 0;
  // Sends what a line that gathers its output holds back; other lines have sent it already.
  virtual void Flush() {}
  // Blocks until a byte may be waiting, `otherFd` (if >= 0) is readable, or `maxMs` passes.
  virtual void Wait(int maxMs, int otherFd) = 0;

  // While transparent, input bytes reach the node unchanged (no Enter normalisation):
  // set while an external program such as a transfer protocol owns the line.
  virtual void SetTransparent(bool on) = 0;
  // A descriptor an external program may use directly as its stdin/stdout, or -1 when the
  // node must relay the bytes (TCP lines).
  virtual int DeviceFd() const { return -1; }

  virtual LinePeer Peer() const { return {}; }
  // The caller's terminal decodes UTF-8: CP437 sent is translated and UTF-8 typed is decoded
  // back (lines that do not translate ignore it). Transparent bytes are never translated...
  virtual void SetUtf8(bool) {}
  virtual bool Utf8() const { return false; }
  // ...unless the program that owns the line talks text (a door) rather than a protocol.
  virtual void SetTextRelay(bool) {}

  // Callers of a network line (the built-in modem) arrive one by one: a caller "already
  // connected" there is the next one to ring. TakeCaller puts a ringing caller online
  // without the answer dialog (no RING or connect reply is left to read); false while
  // nobody rings. A line on a wire has nobody to take: its caller is on it already.
  virtual bool CallersArrive() const { return false; }
  virtual bool TakeCaller() { return false; }
  // Ends the call at once where no modem stands between the node and the caller (a network
  // line); false where the modem must be told to hang up.
  virtual bool DropCaller() { return false; }
  // False while no caller can reach the line: a network line whose broker is not running.
  virtual bool Reachable() const { return true; }

  // The device a program opens for itself while the node has the port closed (a serial
  // line released to a door), or empty when there is none (TCP lines).
  virtual std::string DevicePath() const { return ""; }
};

struct LineOptions {
  std::string connectCode = "17";  // the virtual modem's result code after ATA
  int escapeGuardMs = 1000;        // guard time around the three escape characters
  int ringIntervalMs = 3000;       // RING repeats while a caller waits to be answered
  int writeTimeoutMs = 5000;       // longest wait for a slow caller to take a send
  std::string brokerPath;          // the line broker's socket (network lines)
  std::string nodeId;              // this node, as the broker knows it
  int logonIdleSeconds = 60;       // an SSH client's longest silence in its opening after the first bytes

  std::string homeDir = ".";       // the board's home: the SSH host key lives here
  std::string webFolder;           // the web terminal's page files; empty: the built-in folder
  std::string bbsName;             // the web page's title
  std::string otherWays;           // the web page's note on calling by telnet or SSH
  std::string webOrigins;          // other pages allowed to open a web call (proxies)
};

// Builds the backend a port map value names: "telnet:ADDR:PORT", "raw:ADDR:PORT",
// "rlogin:ADDR:PORT", "ssh:ADDR:PORT", "web:ADDR:PORT" or a device path such as "/dev/ttyS0". Throws std::invalid_argument for an unknown form.
std::unique_ptr<Line> MakeLine(const std::string& mapValue, const LineOptions& options);

}  // namespace tolvan
