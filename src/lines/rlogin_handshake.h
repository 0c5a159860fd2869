#pragma once
// The opening of an RLogin connection (RFC 1282): a NUL, the client's user name, the server
// user name (the account to log on as) and "terminal/speed", each ended by a NUL; the server
// answers one NUL and the rest is a plain 8-bit stream. Nothing in it proves who the caller is.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

struct RloginHandshake {
  std::string clientUser;
  std::string serverUser;
  std::string terminalType;  // "ansi" of "ansi/38400"
  int speed = 0;             // 0 when none was given
};

enum class HandshakeState { Incomplete, Complete, Invalid };

struct RloginOpening {
  HandshakeState state = HandshakeState::Incomplete;
  RloginHandshake handshake;  // when Complete
  size_t length = 0;          // when Complete: the handshake's bytes; the caller's data follows
};

// The longest field taken: the protocol names no limit, and a longer one is no real client.
inline constexpr size_t kMaxRloginField = 256;

// Reads the opening from the first bytes of a connection. Invalid when it does not start with
// a NUL, a field is longer than kMaxRloginField or holds a control character.
RloginOpening ParseRloginHandshake(std::string_view bytes);

// The bytes a client sends for `handshake` (speed left out when 0).
std::string RloginHandshakeBytes(const RloginHandshake& handshake);

}  // namespace tolvan
