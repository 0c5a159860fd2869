#include "modem/answer.h"

#include "io/modem_line.h"
#include "io/output.h"
#include "modem/console_screen.h"

namespace tolvan {

namespace {

constexpr int kDrainPauseMs = 100;
// The modem itself gives up on the carrier after S7=15 seconds; this only guards against a
// modem that never answers at all.
constexpr int kAnswerWaitMs = 60000;
constexpr int kReplyByteMs = 1000;

// The connect speed a reply stands for; empty for a reply the node does not accept.
std::string SpeedForReply(const std::string& reply) {
  if (reply == "5") return "1200";
  if (reply == "10" || reply == "23") return "2400";
  if (reply == "17") return "9600";
  return "";
}

bool IsLineEnd(int byte) {
  return byte == '\r' || byte == '\n';
}

}  // namespace

AnswerOutcome AnswerCall(Node& node) {
  // The pause lets a real modem finish what it is sending; the built-in modem of a network
  // line has it all there already.
  while (node.line.ByteWaiting()) {
    node.line.ReadByte();
    if (!node.line.CallersArrive()) node.clock.Pause(kDrainPauseMs);
  }
  DrawStatusBox(node, kStatusAnswering);
  node.line.Write("ATA\r");

  // A missing reply is kept empty and so counts as an unrecognised one.
  std::string reply;
  int first = ReadModemByte(node, kAnswerWaitMs);
  if (first == ' ') return AnswerOutcome::Reinitialise;
  if (first >= 0) {
    reply += static_cast<char>(first);
    int second = ReadModemByte(node, kReplyByteMs);
    if (second == ' ') return AnswerOutcome::Reinitialise;
    if (second >= 0 && !IsLineEnd(second)) reply += static_cast<char>(second);
  }
  // Closing the port drops the rest of the reply, as the modem's own buffer would.
  DiscardModemInput(node);
  node.line.Close();
  DrawStatusBox(node, kStatusLoggingOn);
  node.WriteLog(" Modem (" + reply + ")");
  ShowModemReply(node, "[" + reply + "]");

  const std::string speed = SpeedForReply(reply);
  if (speed.empty()) {
    ShowModemReply(node, "[What The Hell?]");
    return AnswerOutcome::Reinitialise;
  }
  node.call.errorCorrected = reply == "23";
  ConnectAt(node, speed);
  return AnswerOutcome::Connected;
}

void ConnectAt(Node& node, const std::string& speed) {
  CallState& call = node.call;
  call.localMode = false;
  SetLocalColour(node, 12);
  call.connectSpeed = speed;
  call.connectSpeedValue = std::stoi(speed);
  if (IsOn(node.config.portLocked))
    ReopenPort(node, node.config.lockedPort);
  else
    ReopenPort(node, node.config.PortName() + ":" + speed);
  ConnectionBanner(node);
}

}  // namespace tolvan
