/*
 * Decides from the bytes received so far whether a PROXY header is complete, still growing or
 * invalid, and extracts the caller's address. ParseProxyHeader picks the text or the binary parser
 * by the first bytes; both keep no state, so a caller with more bytes passes the whole header
 * again from its start. Addresses of either version end in AddressText, which gives one spelling
 * per address, and UsualAddressForm offers the same spelling for addresses from elsewhere.
 */
#include "broker/proxy_header.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <vector>

namespace tolvan {

namespace {

constexpr std::string_view kV1Start = "PROXY ";
constexpr size_t kV1Longest = 107;
// The length is given because the literal holds a NUL: without it the view would end after the
// first four bytes.
constexpr std::string_view kV2Signature("\r\n\r\n\0\r\nQUIT\n", 12);
constexpr size_t kV2Fixed = 16;
// IPv4 takes 4 + 4 + 2 + 2 bytes, IPv6 16 + 16 + 2 + 2.
constexpr size_t kV4Block = 12, kV6Block = 36;  // both addresses and both ports

ProxyHeader Invalid() {
  return {ProxyHeader::Invalid, 0, ""};
}

ProxyHeader Incomplete() {
  return {ProxyHeader::Incomplete, 0, ""};
}

ProxyHeader Complete(size_t length, std::string caller) {
  return {ProxyHeader::Complete, length, std::move(caller)};
}

// Whether `bytes` could still grow into `whole`.
bool StartOf(std::string_view whole, std::string_view bytes) {
  // Strictly shorter: a complete `whole` has already gone to its parser.
  return bytes.size() < whole.size() && whole.substr(0, bytes.size()) == bytes;
}

// An address as the line broker writes a connection's own: an IPv4 address mapped into
// IPv6 is written as IPv4.
std::string AddressText(int family, const unsigned char* raw) {
  char text[INET6_ADDRSTRLEN] = "";
  // A mapped address carries its IPv4 address in the last 4 of its 16 bytes, hence the offset of
  // 12.
  if (family == AF_INET6 && IN6_IS_ADDR_V4MAPPED(reinterpret_cast<const in6_addr*>(raw)))
    return AddressText(AF_INET, raw + 12);
  if (!inet_ntop(family, raw, text, sizeof text)) return "";
  return text;
}

// The address text of `family` in its usual form, or empty when it is none.
std::string ParsedAddress(int family, const std::string& text) {
  unsigned char raw[sizeof(in6_addr)];
  if (inet_pton(family, text.c_str(), raw) != 1) return "";
  return AddressText(family, raw);
}

bool IsPort(std::string_view text) {
  // Five digits at most keep the value under 100000, so it cannot overflow before the range check;
  // "65536" is refused there.
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t start = 0;
  // Each single blank separates, so a doubled one yields an empty word; in a TCP4 or TCP6 line
  // that makes seven words instead of six, and the line is refused.
  for (size_t space; (space = line.find(' ', start)) != std::string_view::npos; start = space + 1)
    words.emplace_back(line.substr(start, space - start));
  words.emplace_back(line.substr(start));
  return words;
}

// "PROXY TCP4|TCP6 <from> <to> <from port> <to port>" or "PROXY UNKNOWN ...", without its
// line end.
ProxyHeader ParseV1Line(std::string_view line, size_t length) {
  const std::vector<std::string> words = Words(line);
  // Checked before the word count, since whatever follows UNKNOWN is ignored.
  if (words.size() >= 2 && words[1] == "UNKNOWN") return Complete(length, "");
  if (words.size() != 6 || (words[1] != "TCP4" && words[1] != "TCP6")) return Invalid();
  const int family = words[1] == "TCP4" ? AF_INET : AF_INET6;
  std::string caller = ParsedAddress(family, words[2]);
  if (caller.empty() || ParsedAddress(family, words[3]).empty() || !IsPort(words[4]) ||
      !IsPort(words[5]))
    return Invalid();
  return Complete(length, std::move(caller));
}

ProxyHeader ParseV1(std::string_view bytes) {
  const size_t end = bytes.find('\r');
  const size_t seen = end == std::string_view::npos ? bytes.size() : end;
  // Looks at the bytes before the '\r' only, and before the length is judged, so a control byte is
  // refused at once instead of being waited on.
  for (size_t i = 0; i < seen; ++i)
    if (bytes[i] < ' ' || bytes[i] > '~') return Invalid();
  // 105 bytes without a '\r' can still end at 107 with the line end; 106 cannot.
  if (end == std::string_view::npos)
    return bytes.size() < kV1Longest - 1 ? Incomplete() : Invalid();
  if (end + 2 > kV1Longest) return Invalid();
  // The '\r' is the last byte so far; its '\n' may come with the next read.
  if (end + 1 == bytes.size()) return Incomplete();
  if (bytes[end + 1] != '\n') return Invalid();
  return ParseV1Line(bytes.substr(0, end), end + 2);
}

unsigned char Byte(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

ProxyHeader ParseV2(std::string_view bytes) {
  if (bytes.size() < kV2Fixed) return Incomplete();
  const unsigned version = Byte(bytes, 12) >> 4, command = Byte(bytes, 12) & 0x0F;
  const unsigned family = Byte(bytes, 13) >> 4, transport = Byte(bytes, 13) & 0x0F;
  // Bytes 14 and 15 count what follows the fixed part, high byte first: 0x00 0x0C gives 16 + 12 =
  // 28.
  const size_t length = kV2Fixed + (static_cast<size_t>(Byte(bytes, 14)) << 8) + Byte(bytes, 15);
  if (version != 2 || command > 1 || family > 3 || transport > 2) return Invalid();
  if (length > kMaxProxyHeader) return Invalid();
  const size_t block = family == 1 ? kV4Block : family == 2 ? kV6Block : 0;
  // The stated length must have room for the address block. Together with the next check, this
  // keeps the address read below inside `bytes`; any extra fields after the block count towards
  // the length but are not read.
  if (length < kV2Fixed + block) return Invalid();
  if (bytes.size() < length) return Incomplete();
  // LOCAL: the proxy's own connection (a health check); no stream: no caller address.
  if (command == 0 || block == 0 || transport != 1) return Complete(length, "");
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data() + kV2Fixed);
  std::string caller = AddressText(family == 1 ? AF_INET : AF_INET6, raw);
  if (caller.empty()) return Invalid();
  return Complete(length, std::move(caller));
}

}  // namespace

ProxyHeader ParseProxyHeader(std::string_view bytes) {
  if (bytes.starts_with(kV2Signature)) return ParseV2(bytes);
  if (bytes.starts_with(kV1Start)) return ParseV1(bytes);
  // A first read may bring only "PRO", or a lone '\r' of the signature; both must wait for more.
  // Empty input waits too.
  if (StartOf(kV2Signature, bytes) || StartOf(kV1Start, bytes)) return Incomplete();
  return Invalid();
}

std::string UsualAddressForm(const std::string& text) {
  // IPv4 is tried first; an IPv6 text fails there and falls through to the second attempt, whose
  // empty result means neither fits.
  std::string v4 = ParsedAddress(AF_INET, text);
  return v4.empty() ? ParsedAddress(AF_INET6, text) : v4;
}

}  // namespace tolvan
