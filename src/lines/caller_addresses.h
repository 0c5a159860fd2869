#pragma once
// The caller's network address, as the line broker counts and logs it.
#include <string>

namespace tolvan {

// The peer's address of a connected socket as text ("127.0.0.1", "::1"), or "" when unknown.
std::string PeerAddress(int fd);

}  // namespace tolvan
