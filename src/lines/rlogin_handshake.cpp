#include "lines/rlogin_handshake.h"

#include <charconv>

namespace tolvan {

namespace {

constexpr size_t kFields = 3;
constexpr int kMaxSpeed = 10000000;

bool Printable(std::string_view field) {
  for (char c : field)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// "type/speed"; a field without a speed after its last slash is all type.
void SplitTerminal(std::string_view field, RloginHandshake& handshake) {
  handshake.terminalType = std::string(field);
  const size_t slash = field.rfind('/');
  if (slash == std::string_view::npos) return;
  const std::string_view digits = field.substr(slash + 1);
  int speed = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), speed);
  if (error != std::errc{} || end != digits.data() + digits.size() || speed <= 0 ||
      speed > kMaxSpeed)
    return;
  handshake.terminalType = std::string(field.substr(0, slash));
  handshake.speed = speed;
}

}  // namespace

RloginOpening ParseRloginHandshake(std::string_view bytes) {
  RloginOpening opening;
  if (bytes.empty()) return opening;
  if (bytes[0] != '\0') {
    opening.state = HandshakeState::Invalid;
    return opening;
  }
  std::string_view fields[kFields];
  size_t at = 1;
  for (size_t i = 0; i < kFields; ++i) {
    const size_t end = bytes.find('\0', at);
    const size_t length = (end == std::string_view::npos ? bytes.size() : end) - at;
    if (length > kMaxRloginField || !Printable(bytes.substr(at, length))) {
      opening.state = HandshakeState::Invalid;
      return opening;
    }
    if (end == std::string_view::npos) return opening;
    fields[i] = bytes.substr(at, length);
    at = end + 1;
  }
  opening.state = HandshakeState::Complete;
  opening.handshake.clientUser = std::string(fields[0]);
  opening.handshake.serverUser = std::string(fields[1]);
  SplitTerminal(fields[2], opening.handshake);
  opening.length = at;
  return opening;
}

std::string RloginHandshakeBytes(const RloginHandshake& handshake) {
  std::string bytes(1, '\0');
  bytes += handshake.clientUser + '\0' + handshake.serverUser + '\0' + handshake.terminalType;
  if (handshake.speed > 0) bytes += "/" + std::to_string(handshake.speed);
  bytes += '\0';
  return bytes;
}

}  // namespace tolvan
