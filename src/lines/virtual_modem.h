#pragma once
// A Hayes modem over TCP, set up the way the node sets its modem up: numeric replies without
// echo, RING ("2") for an incoming connection, ATA to answer, the escape (three bytes 1
// framed by guard times) back to command mode, ATH0 to hang up. The connections come from
// the board's line broker, which hands a call to a modem that waits for one. The connection
// belongs to the modem, so closing and reopening the port keeps the caller on the line, and
// the broker may go and come back without taking the call along.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lines/broker_link.h"
#include "lines/line.h"
#include "lines/link_protocol.h"
#include "lines/telnet_codec.h"
#include "os/socket_util.h"

namespace tolvan {

class VirtualModem : public Line {
 public:
  // `line` is the port map value this modem serves; with `protocol`, each call goes through
  // its opening first (SSH, web).
  VirtualModem(const std::string& line, Framing framing, const LineOptions& options,
               std::unique_ptr<LinkProtocol> protocol = nullptr);
  ~VirtualModem() override;
  VirtualModem(const VirtualModem&) = delete;
  VirtualModem& operator=(const VirtualModem&) = delete;

  void Open(const std::string& settings) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Carrier() override;
  bool ByteWaiting() override;
  int ReadByte() override;
  void Write(std::string_view bytes) override;
  void Wait(int maxMs, int otherFd) override;
  void SetTransparent(bool on) override;
  LinePeer Peer() const override;
  bool CallersArrive() const override { return true; }
  bool TakeCaller() override;
  bool DropCaller() override;
  bool Reachable() const override { return broker_.Connected(); }

  // Whether the broker may hand this modem a call: the port is open, no caller is on it,
  // and the node has waited for one since.
  bool Ready() const { return open_ && connFd_ < 0 && armed_ && !held_; }
  bool BrokerConnected() const { return broker_.Connected(); }
  // For tests: the caller's bytes held.
  size_t BufferedInput() const { return codec_.InputSize(); }

 private:
  enum class State { Idle, Ringing, Online, OnlineCommand };

  void Service();
  void TakeHandedCalls();
  void Accept(const HandedCall& call);
  void ReportState();
  void ReadCaller();
  void DropConnection();
  long ReadLink(char* buffer, size_t max);
  size_t SendLink(std::string_view bytes);
  void CloseLink();
  bool Connected() const { return state_ == State::Online || state_ == State::OnlineCommand; }
  // Whose call the modem holds, for the broker's count of calls per address.
  const std::string& HeldAddress() const { return held_ ? held_->address : callerAddress_; }
  bool Deliverable() const;
  int WaitTimeout(int maxMs) const;

  void Reply(std::string_view code);
  void CommandByte(char c);
  void Execute(const std::string& line);
  void Answer();
  void ReturnOnline();
  void DataByte(char c, long long now, std::string& data);
  void CheckEscapeGuard();
  void SendData(std::string_view data);
  void Flush(int timeoutMs);

  LineOptions options_;
  TelnetCodec codec_;
  std::unique_ptr<LinkProtocol> protocol_;
  bool open_ = false;
  bool transparent_ = false;
  BrokerLink broker_;
  bool armed_ = false;  // the node waits for a call
  std::optional<HandedCall> held_;  // handed over while the port was being reopened
  int connFd_ = -1;
  std::string callerAddress_;
  std::string callerKind_;
  bool heard_ = false;  // the caller has sent something since the call came
  State state_ = State::Idle;
  std::string replies_;  // the modem's own replies, read before any caller data
  std::string command_;  // the command line being typed
  long long nextRingMs_ = 0;
  long long nextBrokerMs_ = 0;  // in a call, when the broker's socket is looked at next
  static constexpr long long kBrokerInCallMs = 50;
  long long lastDataMs_ = 0;  // when the node last sent data (the guard before the escape)
  int escapes_ = 0;           // escape characters held back
  long long escapedMs_ = 0;   // when the third one came (the guard after it)
};

}  // namespace tolvan
