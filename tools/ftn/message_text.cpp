/*
 * Turns stored board text into message bodies for the network and received bodies back into board
 * text. Going out, AppendNetworkLines strips codes and control bytes, skipping quickly over
 * ordinary runs, and the body builders put kludges before the text; MakeEchoFrame prepares once
 * what the messages of a scan share. Coming in, SplitBody separates the kludges from the visible
 * lines, and its text and charset name are in the form BoardText and BoardField take. Nothing is
 * kept between calls.
 */
#include "ftn/message_text.h"

#include <array>
#include <charconv>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/message_record.h"
#include "ftn/outgoing_lines.h"
#include "os/files.h"
#include "text/caller_text.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace ftn {

namespace {

// Counts the whole origin line, from its leading blank to the bracket after the address, without
// the CR.
constexpr size_t kOriginLineMax = 79;

// The bytes a stored text cannot pass on as they are: control bytes and '|'.
constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c == 0x7F || c == '|';
  return t;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecial();

// Eight bytes at a time: the special ones (below 0x20, 0x7F or '|') flagged in their high
// bits. A borrow may flag a byte above a special one, never below: the lowest flag is exact.
uint64_t SpecialBytes(uint64_t w) {
  // Subtracting 0x20 sets the high bit of a byte below it: 0x0D becomes 0xED. The `& ~w` drops
  // bytes from 0x80 up, so that 0xA5, which becomes 0x85, is not flagged. The XORs turn a sought
  // byte into zero, which zeroByte then finds.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto zeroByte = [&](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  return ((w - kOnes * 0x20) & ~w & kHigh) | zeroByte(w ^ (kOnes * 0x7F)) |
         zeroByte(w ^ (kOnes * '|'));
}

// Where the run of ordinary bytes from `i` ends: sixteen at a time where the processor has
// the instructions (every x86-64 has), eight at a time otherwise.
size_t OrdinaryRun(std::string_view s, size_t i) {
#if defined(__SSE2__)
  const __m128i control = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F), bar = _mm_set1_epi8('|');
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    // SSE2 has no unsigned "less than" for bytes: the minimum of v and 0x1F equals v just when v
    // is at most 0x1F. A signed comparison would take the bytes from 0x80 up for control bytes.
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, control), v),
                     _mm_or_si128(_mm_cmpeq_epi8(v, del), _mm_cmpeq_epi8(v, bar)));
    if (const int mask = _mm_movemask_epi8(special))
      return i + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  for (uint64_t w; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, s.data() + i, 8);
    // The first byte of the text has to be the lowest of the word, since only the lowest flag is
    // exact and countr_zero looks from that end.
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    // The flag of byte n is bit 8n + 7: a special third byte gives 23 trailing zeros, and 23 / 8 =
    // 2 is its offset.
    if (const uint64_t special = SpecialBytes(w)) return i + std::countr_zero(special) / 8;
  }
  while (i < s.size() && !kSpecial[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The sender's bytes as CP437.
std::string ToCp437(std::string_view text, std::string_view chrs) {
  // The names are compared in upper case, the form SplitBody gives them. Text under any other
  // name, or none, passes through unchanged.
  if (chrs == "UTF-8" || chrs == "UTF8") return tolvan::Utf8ToCp437(text);
  if (chrs == "LATIN-1" || chrs == "ISO-8859-1") {
    std::string out;
    for (unsigned char c : text) {
      if (c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      // A Latin-1 byte has the same number as its Unicode character, so it can be looked up
      // directly.
      int b = tolvan::UnicodeToCp437(c);
      out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
  }
  return std::string(text);
}

std::string_view Rest(std::string_view line, size_t prefix) {
  // substr throws when `prefix` is beyond the end, so callers first check that the line starts
  // with that prefix.
  std::string_view rest = line.substr(prefix);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return rest;
}

// A point number of a FMPT or TOPT kludge: 0 (no point) unless it is a whole number that fits
// the 16 bits of an address, however a peer wrote it.
int PointNumber(std::string_view text) {
  // The whole text has to be digits: "12" gives 12, while "12x", "65536" and an empty text give 0.
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535)
    return 0;
  return value;
}

// "SEEN-BY: 1/1 100": nets written once for the nodes that follow them.
std::string SeenBy(const Address& a, const Address& b) {
  // Sorted by net, then node: 1/100 and 1/1 give "SEEN-BY: 1/1 100", 2/5 and 1/1 give "SEEN-BY:
  // 1/1 2/5". Two equal addresses are listed once, which MakeEchoFrame uses for a point.
  Address first = a, second = b;
  if (std::pair{second.net, second.node} < std::pair{first.net, first.node}) std::swap(first, second);
  std::string line = "SEEN-BY: " + std::to_string(first.net) + "/" + std::to_string(first.node);
  if (first.net == second.net && first.node == second.node) return line;
  line += " ";
  if (second.net != first.net) line += std::to_string(second.net) + "/";
  return line + std::to_string(second.node);
}

// The stored text as network lines; with `guardLines`, each line that looks like a tosser's
// is made plain text as soon as it is complete, while it is still the end of `out`.
void AppendNetworkLines(std::string& out, std::string_view stored, bool guardLines) {
  const size_t start = out.size();
  size_t line = start;
  // The guard has to run before the CR is added, as it looks at everything from `line` to the end
  // of `out`. It may insert a blank, so the next line's start is taken from the size afterwards.
  auto endLine = [&] {
    if (guardLines) NeutraliseControlLine(out, line);
    out += '\r';
    line = out.size();
  };
  for (size_t i = 0; i < stored.size(); ++i) {
    // Runs of ordinary letters go over in one append.
    size_t run = OrdinaryRun(stored, i);
    if (run > i) {
      out.append(stored.data() + i, run - i);
      i = run;
      if (i == stored.size()) break;
    }
    unsigned char c = stored[i];
    if (c == '|') {
      ++i;  // the code letter goes with it
    } else if (c == '\r') {
      // CR LF counts as one line end, and a lone CR or LF as one too. Control bytes without a
      // branch here are dropped, byte 1 among them, so stored text cannot start a kludge.
      endLine();
      if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      endLine();
    } else if (c == '\0') {
      out += ' ';
    }
  }
  // The last line may have no line end and so has not been through endLine. Then the CRs at the
  // end shrink to one: "a\r\n\r\n" becomes "a\r". Text that leaves nothing adds nothing, and the
  // loop stops at `start` to spare what `out` held before.
  if (guardLines) NeutraliseControlLine(out, line);
  while (out.size() > start && out.back() == '\r') out.pop_back();
  if (out.size() > start) out += '\r';
}

}  // namespace

void AppendPlainNetworkText(std::string& out, std::string_view stored) {
  AppendNetworkLines(out, stored, false);
}

std::string PlainNetworkText(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  AppendPlainNetworkText(out, stored);
  return out;
}

EchoFrame MakeEchoFrame(std::string_view tzutc, std::string_view originText, const Address& ours,
                        const Address& uplink) {
  EchoFrame frame;
  const std::string k(1, kKludge);
  frame.kludges = k + "PID: " + kProgramId + "\r" + k + "TZUTC: " + std::string(tzutc) + "\r" + k +
                  "CHRS: CP437 2\r";
  const std::string address = " (" + FormatAddress(ours) + ")";
  std::string origin = PlainNetworkText(originText);
  // PlainNetworkText ends its text with a CR, which would split the origin line before the
  // address.
  if (!origin.empty()) origin.pop_back();
  // The address is never cut, only the text: " * Origin: " takes 11 columns, so an address part of
  // 14 leaves 79 - 11 - 14 = 54.
  const size_t room = kOriginLineMax - std::string(" * Origin: ").size() - address.size();
  if (origin.size() > room) origin.resize(room);
  frame.tail = std::string("--- ") + kProgramId + "\r * Origin: " + origin + address + "\r";
  if (ours.point) {
    frame.tail += SeenBy(uplink, uplink) + "\r";
  } else {
    frame.tail += SeenBy(ours, uplink) + "\r" + k + "PATH: " + std::to_string(ours.net) + "/" +
                  std::to_string(ours.node) + "\r";
  }
  return frame;
}

void AppendEchoBody(std::string& out, std::string_view area, std::string_view msgid,
                    std::string_view reply, std::string_view storedText, const EchoFrame& frame) {
  // AREA has to be the first line: SplitBody takes it for the area name nowhere else. The NUL that
  // ends a message's text in a packet is not added here.
  out.append("AREA:").append(area).append("\r");
  out.append(1, kKludge).append("MSGID: ").append(msgid).append("\r");
  if (!reply.empty()) out.append(1, kKludge).append("REPLY: ").append(reply).append("\r");
  out += frame.kludges;
  AppendNetworkLines(out, storedText, true);
  out += frame.tail;
}

std::string BuildEchoBody(std::string_view area, std::string_view msgid, std::string_view reply,
                          std::string_view storedText, const EchoFrame& frame) {
  std::string body;
  body.reserve(storedText.size() + frame.kludges.size() + frame.tail.size() + 96);
  AppendEchoBody(body, area, msgid, reply, storedText, frame);
  return body;
}

std::string BuildNetmailBody(const Address& from, const Address& to, std::string_view msgid,
                             std::string_view reply, std::string_view storedText,
                             const EchoFrame& frame) {
  const std::string k(1, kKludge);
  // INTL carries both addresses without their points, the addressee first; the points travel in
  // FMPT and TOPT, and SplitBody reads a missing one as 0.
  auto node = [](const Address& a) { return FormatAddress({a.zone, a.net, a.node, 0}); };
  std::string body = k + "INTL " + node(to) + " " + node(from) + "\r";
  if (from.point) body += k + "FMPT " + std::to_string(from.point) + "\r";
  if (to.point) body += k + "TOPT " + std::to_string(to.point) + "\r";
  body += k + "MSGID: " + std::string(msgid) + "\r";
  if (!reply.empty()) body += k + "REPLY: " + std::string(reply) + "\r";
  body += frame.kludges;
  AppendNetworkLines(body, storedText, true);
  return body;
}

IncomingBody SplitBody(std::string_view body) {
  IncomingBody in;
  bool first = true;
  while (!body.empty()) {
    size_t end = body.find('\r');
    std::string_view line = body.substr(0, end);
    // A last line without a CR is taken whole and empties `body`, which ends the loop.
    body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
    // A lone LF after a CR belongs to the line end.
    if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    if (first && line.starts_with("AREA:")) {
      in.area = Upper(Rest(line, 5));
      first = false;
      continue;
    }
    first = false;
    // Kludges not named below are dropped as well, PATH included, since it starts with byte 1.
    // When one is repeated, the last counts.
    if (!line.empty() && line.front() == kKludge) {
      std::string_view k = line.substr(1);
      if (k.starts_with("MSGID:")) in.msgid = Rest(k, 6);
      else if (k.starts_with("REPLY:")) in.reply = Rest(k, 6);
      else if (k.starts_with("INTL ")) in.intl = Rest(k, 5);
      else if (k.starts_with("FMPT ")) in.fmpt = PointNumber(Rest(k, 5));
      else if (k.starts_with("TOPT ")) in.topt = PointNumber(Rest(k, 5));
      else if (k.starts_with("CHRS:")) {
        std::string_view v = Rest(k, 5);
        // "CP437 2" keeps only "CP437"; without a blank, find gives npos and the whole value
        // stays.
        in.chrs = Upper(v.substr(0, v.find(' ')));
      }
      continue;
    }
    if (line.starts_with("SEEN-BY:")) continue;
    in.text.append(line);
    in.text += '\r';
  }
  return in;
}

std::string BoardText(std::string_view text, std::string_view chrs) {
  // The charset is converted first, so that the cleaning works on the CP437 bytes that will be
  // stored.
  std::string stored = tolvan::KeepRecordEndOut(tolvan::CleanForeignLines(ToCp437(text, chrs)));
  while (stored.ends_with("\r\n")) stored.resize(stored.size() - 2);
  return stored;
}

std::string BoardField(std::string_view text, std::string_view chrs, size_t max) {
  std::string field = tolvan::KeepRecordEndOut(tolvan::CleanCallerText(ToCp437(text, chrs)));
  // Leading blanks go before the cut, so that they do not use up `max`; trailing ones go after it,
  // as the cut may leave a blank at the end. A field of blanks alone becomes empty.
  size_t start = field.find_first_not_of(' ');
  field.erase(0, start == std::string::npos ? field.size() : start);
  field = tolvan::CutCleanText(field, max);
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

}  // namespace ftn
