/*
 * Holds the table of settings with a check for each, and the checks for port names and port
 * values. A check returns nothing when it takes the value, or else a phrase that the settings page
 * puts after "must be", so a phrase has to read on from there. Because a returned problem counts
 * as true, "if (AnyText(v))" means that the text was refused. The larger checks are built from the
 * smaller ones: Listen uses Whole for its port, and CheckPortValue uses Listen for what follows
 * the line's kind.
 */
#include "webadmin/setting_keys.h"

#include <cctype>
#include <charconv>

namespace webadmin {

namespace {

using Problem = std::optional<std::string>;

bool Digits(const std::string& v) {
  // Nine digits at most, so that std::stoll in Whole can neither overflow nor meet something it
  // cannot read. Signs, blanks and the empty text are refused as well.
  return !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos;
}

// The bounds are template arguments, so that each pair makes a plain function whose address fits
// the check pointer in SettingKey.
template <long long Lowest, long long Highest>
Problem Whole(const std::string& v) {
  // Digits must stay first: it keeps std::stoll from throwing on text such as "abc". With
  // Whole<10, 1000>, "9" is refused and "10" is taken.
  if (!Digits(v) || std::stoll(v) < Lowest || std::stoll(v) > Highest)
    return "a whole number from " + std::to_string(Lowest) + " to " + std::to_string(Highest);
  return std::nullopt;
}

Problem AnyText(const std::string& v) {
  // Read as unsigned, because the settings page passes CP437: a letter from 0x80 up would be
  // negative as a signed char and be taken for a control character.
  for (unsigned char c : v)
    if (c < 0x20 || c == 0x7F) return "one line of text without control characters";
  return std::nullopt;
}

Problem Name(const std::string& v) {
  if (AnyText(v)) return AnyText(v);
  // Counts bytes, which are characters here since the settings page converts to CP437 before it
  // checks.
  if (v.size() > 40) return "at most 40 characters";
  return std::nullopt;
}

Problem Scale(const std::string& v) {
  double value = -1;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  // The end must be the end of the text, or "1x" would pass as 1. An empty text fails through ec.
  if (ec != std::errc() || end != v.data() + v.size() || value < 0 || value > 10)
    return "a number from 0 to 10 (1 = real time, 0 = no pauses)";
  return std::nullopt;
}

Problem Charset(const std::string& v) {
  if (v != "auto" && v != "cp437" && v != "utf8") return "auto, cp437 or utf8";
  return std::nullopt;
}

Problem QwkId(const std::string& v) {
  if (v.empty() || v.size() > 8) return "1 to 8 letters and digits";
  // Unsigned, because std::isalnum is undefined for negative values other than EOF.
  for (unsigned char c : v)
    if (!std::isalnum(c)) return "1 to 8 letters and digits";
  return std::nullopt;
}

Problem AbsolutePath(const std::string& v) {
  if (!v.starts_with("/") || AnyText(v)) return "an absolute path";
  return std::nullopt;
}

Problem Folder(const std::string& v) {
  // Looser than AbsolutePath: a relative folder passes too.
  if (AnyText(v)) return "a folder's path";
  return std::nullopt;
}

Problem Origins(const std::string& v) {
  size_t pos = 0;
  while (pos < v.size()) {
    size_t end = v.find(' ', pos);
    // The last entry has no blank after it, so it runs to the end of the text. The pos = end + 1
    // below then steps past the size and ends the loop.
    if (end == std::string::npos) end = v.size();
    const std::string origin = v.substr(pos, end - pos);
    // Two blanks in a row give an empty entry, which is skipped rather than refused. Only the
    // start of an origin is looked at here; control characters are left to AnyText at the end.
    if (!origin.empty() && !origin.starts_with("http://") && !origin.starts_with("https://"))
      return "origins such as https://bbs.example.org, blank-separated";
    pos = end + 1;
  }
  return AnyText(v);
}

Problem ClockStart(const std::string& v) {
  // A pattern in which d stands for one digit and every other character for itself. The lengths
  // are compared first, so the loop can index both texts by the same i.
  const std::string form = "dd-dd-dddd dd:dd:dd";
  if (v.size() != form.size()) return "mm-dd-yyyy hh:mm:ss";
  for (size_t i = 0; i < form.size(); ++i)
    if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(v[i])) : v[i] != form[i])
      return "mm-dd-yyyy hh:mm:ss";
  return std::nullopt;
}

Problem Cycles(const std::string& v) {
  // Only lower-case letters, digits and blanks: "fixed 3000" passes, "Max" does not. Control
  // characters need no test of their own, as they are not in the list.
  if (v.empty() || v.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 ") != std::string::npos)
    return "DOSBox's cycles: a number, or words such as \"fixed 3000\" or \"max\"";
  return std::nullopt;
}

// "COM1=127.0.0.1 COM5=127.0.0.1,::1": the broker checks the addresses themselves at start.
Problem ProxyFronts(const std::string& v) {
  size_t pos = 0;
  while (pos < v.size()) {
    size_t end = v.find(' ', pos);
    if (end == std::string::npos) end = v.size();
    const std::string entry = v.substr(pos, end - pos);
    // The first equals sign divides the entry, and something must follow it. In "COM1=a  COM5=b"
    // the loop sees "COM1=a" at 0, an empty entry at 7, which it skips, and "COM5=b" at 8; "COM1="
    // is refused because equals + 1 is the entry's size.
    const size_t equals = entry.find('=');
    if (!entry.empty() && (equals == std::string::npos || !IsPortKey(entry.substr(0, equals)) ||
                           equals + 1 == entry.size()))
      return "port names with the proxy's addresses, such as COM1=127.0.0.1 COM5=127.0.0.1,::1";
    pos = end + 1;
  }
  return AnyText(v);
}

Problem Listen(const std::string& v) {
  // The last colon, so that an address with colons of its own stays whole: "::1:8024" divides into
  // "::1" and "8024". A colon at position 0 would leave no address and is refused.
  const size_t colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0 || AnyText(v) || v.find(' ') != std::string::npos ||
      Whole<1, 65535>(v.substr(colon + 1)))
    return "ADDRESS:PORT, such as 127.0.0.1:8024";
  return std::nullopt;
}

}  // namespace

bool IsPortKey(const std::string& key) {
  // Four to six characters leave one to three digits after "COM". The first may not be 0, so
  // "COM1" and "COM999" pass while "COM0" and "COM01" do not. Capitals are required.
  if (key.size() < 4 || key.size() > 6 || key.substr(0, 3) != "COM") return false;
  const std::string digits = key.substr(3);
  return digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0';
}

Problem CheckPortValue(const std::string& value) {
  // A device path with ".." in it is not taken here; it matches none of the kinds below either and
  // so ends at the general message.
  if (value.starts_with("/dev/") && !AnyText(value) && value.find("..") == std::string::npos)
    return std::nullopt;
  for (const char* kind : {"telnet:", "raw:", "ssh:", "web:"})
    if (value.starts_with(kind) && !Listen(value.substr(std::string(kind).size())))
      return std::nullopt;
  return "telnet:, raw:, ssh: or web: with ADDRESS:PORT, or a serial device such as /dev/ttyS0";
}

const std::vector<SettingKey>& SettingKeys() {
  // Built once, at the first call, so the reference returned stays good for the life of the
  // program. The order here is the order of the rows on the settings page and of the changes in a
  // save. The page prints the third text as the default but does not put it in the input field, so
  // a new key needs a default that matches what the program uses when the key is empty.
  static const std::vector<SettingKey> keys = {
      {"bbsName", "The board's name (|B, the connection banner, drop files).", "Tolvan Demo BBS", Name},
      {"sysopName", "The sysop's name; mail \"to the sysop\" goes to this account, or to user 1.", "Sysop", Name},
      {"bbsPhone", "The number or address callers use (\"Line ID#\", the statistics screen).", "127.0.0.1:2323", Name},
      {"versionText", "The version on the status bar and the statistics screen.", "1.3 Alpha", Name},
      {"originExtra", "Free text in the third bracket of the origin line.", "Linux", Name},
      {"webFolder", "Where the web terminal's page files are; empty: the one installed with the program.", "", Folder},
      {"webOrigins", "Other pages that may open a call on a web line (a proxy's public origins), blank-separated.", "", Origins},
      {"connectCode", "The result code the built-in modem reports on connect: 5 = 1200, 10 = 2400, 17 = 9600.", "17", Whole<1, 999>},
      {"callerCharset", "What the caller's terminal decodes: auto (found at the start of each call), cp437 or utf8.", "auto", Charset},
      {"timeScale", "Multiplies every deliberate pause: 1 = real time, 0 = none (tests).", "1", Scale},
      {"pollMs", "The longest wait of one key poll, in milliseconds.", "100", Whole<10, 1000>},
      {"inactivitySeconds", "An idle caller is logged off after this long.", "300", Whole<10, 86400>},
      {"detectMs", "Each terminal detection wait at log-on, in milliseconds.", "2000", Whole<100, 30000>},
      {"ringBackMs", "The silence that separates the two calls of a ring-back.", "8000", Whole<0, 60000>},
      {"ansiStatePauseMs", "How long \"ANSI On\" stays up after Ctrl-A.", "300", Whole<0, 10000>},
      {"escapeGuardMs", "The guard time around the built-in modem's escape sequence.", "1000", Whole<0, 10000>},
      {"ringIntervalMs", "How often the built-in modem rings for a waiting caller.", "3000", Whole<100, 60000>},
      {"carrierRetries", "Failed sends retried before a broken line counts as carrier loss.", "3", Whole<1, 100>},
      {"arrowKeyWaitMs", "After ESC, how long the full-screen editor waits for the rest of an arrow key.", "300", Whole<10, 5000>},
      {"clockStart", "mm-dd-yyyy hh:mm:ss the nodes start at, for tests; empty on a live board.", "", ClockStart},
      {"passwordOpsLimit", "The cost of the password hash (Argon2id): passes.", "2", Whole<1, 10>},
      {"passwordMemLimitKb", "The cost of the password hash: memory in KB, at least 8192.", "65536", Whole<8192, 4194304>},
      {"maxConcurrentHashes", "Password checks that run at once across all nodes; 0 = the number of cores.", "0", Whole<0, 1024>},
      {"maxCallsPerAddress", "Calls one caller's address may hold on the board's nodes at once; 0 = any.", "2", Whole<0, 999>},
      {"logonIdleSeconds", "Until the log-on is complete, a caller silent this long is hung up.", "60", Whole<5, 3600>},
      {"transferIdleSeconds", "A file transfer standing still this long is ended as failed; 0 = never.", "60", Whole<0, 3600>},
      {"logonMaxSeconds", "A call not logged on this long after the banner is ended; 0 = no limit.", "180", Whole<0, 3600>},
      {"dosboxProgram", "The DOSBox that runs the DOS doors.", "/usr/bin/dosbox", AbsolutePath},
      {"dosboxCycles", "How fast DOSBox runs the DOS doors (its cycles setting).", "3000", Cycles},
      {"doorConnectSeconds", "How long an RLogin door waits for its host to answer.", "10", Whole<1, 300>},
      {"maxPendingConnections", "Connections the line broker holds before a node has them; at the cap the oldest silent one goes.", "512", Whole<1, 100000>},
      {"proxyFrom", "Lines behind a PROXY-protocol proxy, each with the proxy's addresses; restart the broker after a change.", "", ProxyFronts},
      {"qwkId", "The board's name in offline-mail packets (<qwkId>.QWK): 1 to 8 letters and digits.", "TOLVAN", QwkId},
      {"qwkMaxMessages", "The most messages one offline-mail packet holds.", "500", Whole<1, 100000>},
      {"maxPacketBytes", "The most one packet from outside (an offline-mail reply file, an echomail packet) may unpack to.", "8388608", Whole<1024, 1073741824>},
      {"maxMessageBytes", "The most text one offline-mail reply or echomail message may hold.", "65536", Whole<1024, 16777216>},
      {"netmailMinLevel", "The lowest security level that may write netmail; 100 = nobody.", "50", Whole<1, 100>},
      {"outputGatherBytes", "On network lines, output is sent in pieces of up to this many bytes; 0 = at once.", "8192", Whole<0, 1048576>},
      {"outputGatherMs", "The longest printed text waits to be sent.", "50", Whole<0, 1000>},
      {"webAdminAddress", "Where the sysop's web page (tolvan-webadmin) listens: ADDRESS:PORT; restart it after a change.", "127.0.0.1:8024", Listen},
  };
  return keys;
}

}  // namespace webadmin
