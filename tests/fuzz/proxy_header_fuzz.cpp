// The line broker's PROXY header reader over any bytes: no crash, a whole header never
// runs past the bytes given or the longest header taken, what it names is an address, and
// asking for more means every byte so far is header.
#include "broker/proxy_header.h"
#include "fuzz_input.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = AsText(data, size);
  const ProxyHeader header = ParseProxyHeader(bytes);
  if (header.state == ProxyHeader::Complete) {
    Require(header.length > 0 && header.length <= size, "a header lies within the bytes");
    Require(header.length <= kMaxProxyHeader, "a header is at most the longest taken");
    Require(header.caller.empty() || UsualAddressForm(header.caller) == header.caller,
            "the caller is an address in its usual form");
    const ProxyHeader again = ParseProxyHeader(bytes.substr(0, header.length));
    Require(again.state == ProxyHeader::Complete && again.length == header.length,
            "the header alone reads the same");
  }
  if (header.state == ProxyHeader::Incomplete)
    Require(size < kMaxProxyHeader, "more is asked for only below the longest header");
  // A piece of a whole header asks for more, never refuses.
  if (header.state == ProxyHeader::Complete && header.length > 1)
    Require(ParseProxyHeader(bytes.substr(0, header.length - 1)).state == ProxyHeader::Incomplete,
            "the bytes before a header's end ask for more");
  return 0;
}
