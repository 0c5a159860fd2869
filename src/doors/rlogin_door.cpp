#include "doors/rlogin_door.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "doors/line_handover.h"
#include "lines/rlogin_handshake.h"
#include "os/failure.h"
#include "os/socket_util.h"
#include "os/stop_signal.h"

namespace tolvan {

namespace {

constexpr int kAnswerMs = 10000;  // the far side answers the handshake within this
constexpr const char* kAlias = "{alias}";
constexpr const char* kNoAnswer = "|4The Door's Host Does Not Answer. Please Try Again Later!";

struct SocketScope {
  ~SocketScope() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
};

RloginHandshake HandshakeFor(Node& node, const DoorEntry& door) {
  RloginHandshake handshake;
  handshake.clientUser = RloginUserName(door.clientUser, node.user.userName);
  handshake.serverUser = RloginUserName(door.serverUser, node.user.userName);
  handshake.terminalType = node.call.ansi ? "ansi" : "dumb";
  handshake.speed = std::atoi(node.call.connectSpeed.c_str());
  return handshake;
}

// Sends the handshake and waits for the far side's NUL (what came after it is the caller's);
// empty when it was answered, else why not.
std::string Shake(int fd, const RloginHandshake& handshake, std::string& after) {
  const std::string bytes = RloginHandshakeBytes(handshake);
  try {
    if (SendSome(fd, bytes) != bytes.size()) return "The Handshake Was Not Taken";
  } catch (const CarrierLost&) {
    return "The Connection Broke";
  }
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, kAnswerMs) <= 0) return "No Answer To The Handshake";
  char buffer[4096];
  const long n = ReadSome(fd, buffer, sizeof buffer);
  if (n <= 0 || buffer[0] != '\0') return "The Handshake Was Refused";
  after.assign(buffer + 1, static_cast<size_t>(n - 1));
  return "";
}

}  // namespace

std::string RloginUserName(const std::string& form, const std::string& alias) {
  std::string name = form;
  for (size_t at = 0; (at = name.find(kAlias, at)) != std::string::npos; at += alias.size())
    name.replace(at, std::strlen(kAlias), alias);
  return name.substr(0, kMaxRloginField);
}

ProgramResult RunRloginDoor(Node& node, const DoorEntry& door) {
  StopSignalScope stop;
  const std::string where = door.host + ":" + std::to_string(door.port);
  SocketScope connection;
  // A host that drops the connection silently would keep the caller waiting for minutes.
  const int seconds = std::max(node.settings.doorConnectSeconds, 1);
  connection.fd = ConnectTcp({door.host, door.port}, "", seconds * 1000);
  const bool noAnswer = connection.fd < 0 && errno == ETIMEDOUT;
  std::string why;
  if (noAnswer)
    why = "No Answer To The Connection In " + std::to_string(seconds) + " s";
  else if (connection.fd < 0)
    why = "Cannot Connect: " + std::string(std::strerror(errno));
  std::string after;
  if (why.empty()) why = Shake(connection.fd, HandshakeFor(node, door), after);
  if (!why.empty()) {
    if (StopSignal() != 0) return {0, ProgramEnd::Stopped};
    node.WriteLog("[!] Door [" + door.name + "] At [" + where + "]: " + why);
    return {1, ProgramEnd::Exited, noAnswer ? kNoAnswer : ""};
  }
  if (!after.empty()) node.line.Write(after);
  return RelayWithLine(node, connection.fd);
}

}  // namespace tolvan
