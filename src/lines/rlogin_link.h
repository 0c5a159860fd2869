#pragma once
// RLogin lines: the handshake read at the start of each call, then the plain 8-bit stream. The
// server user name and terminal type of the handshake are the caller's peer details; the
// log-on decides what the name is worth.
#include <memory>

#include "lines/link_protocol.h"

namespace tolvan {

std::unique_ptr<LinkProtocol> MakeRloginLink();

}  // namespace tolvan
