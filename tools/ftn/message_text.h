#pragma once
// The body of a network message and the board's stored text, both ways: the AREA line, the
// kludge lines (which start with byte 1), the tear and origin lines, SEEN-BY and PATH.
#include <string>
#include <string_view>

#include "ftn/address.h"

namespace ftn {

inline constexpr char kKludge = '\x01';
inline constexpr const char* kProgramId = "tolvan-ftn 1.3";

// What every message of one scan shares: the kludges after MSGID and REPLY, and the tear,
// origin, SEEN-BY and PATH lines after the text.
struct EchoFrame {
  std::string kludges;
  std::string tail;
};
// `tzutc` is "0100" or "-0500"; the origin text is cut so that its line fits 79 columns. A
// point lists only its uplink in SEEN-BY and leaves PATH to it, as points do.
EchoFrame MakeEchoFrame(std::string_view tzutc, std::string_view originText, const Address& ours,
                        const Address& uplink);

// The board's text as plain network lines: every '|' code and control byte gone, NUL as a
// blank, each line ended by CR, empty lines at the end dropped.
std::string PlainNetworkText(std::string_view stored);
// The same, appended to `out`.
void AppendPlainNetworkText(std::string& out, std::string_view stored);
// The body of an echomail message; `reply` is the MSGID answered, or empty.
std::string BuildEchoBody(std::string_view area, std::string_view msgid, std::string_view reply,
                          std::string_view storedText, const EchoFrame& frame);
// The same, appended to `out`.
void AppendEchoBody(std::string& out, std::string_view area, std::string_view msgid,
                    std::string_view reply, std::string_view storedText, const EchoFrame& frame);

// The body of a netmail from `from` to `to`: INTL, FMPT and TOPT for the points, MSGID, REPLY
// when it answers one, the frame's kludges and the text. No tear line: an AreaFix would take
// it for one more request line.
std::string BuildNetmailBody(const Address& from, const Address& to, std::string_view msgid,
                             std::string_view reply, std::string_view storedText,
                             const EchoFrame& frame);

struct IncomingBody {
  std::string area;  // empty for netmail
  std::string msgid;
  std::string reply;
  std::string chrs;  // the CHRS kludge's charset name, upper case ("UTF-8", "CP437")
  std::string intl;  // the INTL kludge of a netmail
  int fmpt = 0;      // the sender's point (FMPT)
  int topt = 0;      // the addressee's point (TOPT)
  std::string text;  // the lines a reader sees (tear and origin lines included), CR ended
};

// Splits the body: the AREA line and the kludges, SEEN-BY and PATH out of the text.
IncomingBody SplitBody(std::string_view body);

// Network text as the board stores it: the sender's charset turned into CP437 (unmappable
// characters become '?'), cleaned as every caller's text for the others is
// (text/caller_text.h), the record mark kept out, lines joined by CR LF without a final one.
std::string BoardText(std::string_view text, std::string_view chrs);
// A header field (name, subject) the same way, on one line, cut to `max` characters.
std::string BoardField(std::string_view text, std::string_view chrs, size_t max);

}  // namespace ftn
