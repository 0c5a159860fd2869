#include "lines/broker_link.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "lines/call_handover.h"
#include "os/socket_util.h"

namespace tolvan {

BrokerLink::BrokerLink(std::string socketPath, std::string nodeId, std::string line)
    : path_(std::move(socketPath)), nodeId_(std::move(nodeId)), line_(std::move(line)) {}

BrokerLink::~BrokerLink() { Disconnect(); }

void BrokerLink::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  lastSent_.clear();
}

void BrokerLink::Report(bool ready, const std::string& callerAddress, bool silent) {
  if (fd_ < 0) {
    const long long now = MonotonicMs();
    if (now - lastTryMs_ < kRetryMs) return;
    lastTryMs_ = now;
    fd_ = ConnectBroker(path_);
    if (fd_ < 0) return;
  }
  std::string text = "node " + nodeId_ + " " + line_;
  if (ready)
    text += " idle";
  else if (callerAddress.empty())
    text += " busy";
  else
    text += " busy " + callerAddress + (silent ? " silent" : "");
  if (text == lastSent_) return;
  if (SendMessage(fd_, text))
    lastSent_ = text;
  else
    Disconnect();
}

long long BrokerLink::RetryInMs() const {
  return std::max(0LL, lastTryMs_ + kRetryMs - MonotonicMs());
}

std::optional<HandedCall> BrokerLink::Take() {
  while (fd_ >= 0) {
    Message message = ReceiveMessage(fd_);
    if (message.none) return std::nullopt;
    if (message.gone) {
      Disconnect();
      return std::nullopt;
    }
    size_t end = message.text.find('\n');
    std::istringstream words(message.text.substr(0, end));
    std::string verb;
    HandedCall call;
    words >> verb >> call.kind >> call.address;
    if (verb == "drop") dropAsked_ = true;
    if (verb != "call" || message.fd < 0) {
      if (message.fd >= 0) ::close(message.fd);
      continue;
    }
    call.fd = message.fd;
    if (end != std::string::npos) call.early = message.text.substr(end + 1);
    return call;
  }
  return std::nullopt;
}

void BrokerLink::ReportFailedOpening(const HandedCall& call, const std::string& reason) {
  if (fd_ >= 0 && !SendMessage(fd_, "failed " + call.kind + " " + call.address + " " + reason))
    Disconnect();
}

bool BrokerLink::TakeDropRequest() {
  const bool asked = dropAsked_;
  dropAsked_ = false;
  return asked;
}

void BrokerLink::GiveBack(const HandedCall& call) {
  if (fd_ >= 0 && !SendMessage(fd_, "back " + call.kind + " " + call.address + "\n" + call.early,
                               call.fd))
    Disconnect();
  ::close(call.fd);
}

}  // namespace tolvan
