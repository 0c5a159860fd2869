#pragma once
// The PROXY protocol header that a proxy in front of a line (HAProxy, nginx) sends first on
// each connection it passes on: the address of the caller it took the call from. Version 1
// is one text line ("PROXY TCP4 <from> <to> <from port> <to port>\r\n", at most 107 bytes),
// version 2 a binary block behind a 12-byte signature. Pure: bytes in, a verdict out.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// The longest header taken: version 1's 107 bytes, or version 2's 16 and room for the
// optional fields a proxy adds after the addresses.
inline constexpr size_t kMaxProxyHeader = 16 + 2048;

struct ProxyHeader {
  enum State {
    Incomplete,  // every byte given belongs to a header that goes on: read more
    Invalid,     // no header, a damaged one, or one longer than kMaxProxyHeader
    Complete,
  } state = Incomplete;
  size_t length = 0;     // the header's bytes (Complete); what follows is the caller's
  std::string caller;    // the caller's address as text ("192.0.2.7", "2001:db8::1"); empty
                         // when the proxy names none (v1 UNKNOWN, v2 LOCAL or a Unix socket)
};

// Reads the header at the start of `bytes`.
ProxyHeader ParseProxyHeader(std::string_view bytes);

// An IPv4 or IPv6 address as the header's caller (and the broker a connection's own peer)
// is written: "::ffff:192.0.2.7" as "192.0.2.7", "0:0::1" as "::1". Empty when `text` is
// no address.
std::string UsualAddressForm(const std::string& text);

}  // namespace tolvan
