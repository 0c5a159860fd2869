/*
 * Sets a board up for its uplink: collects the answers, checks them against the board and writes
 * ftn.cnf and binkd.conf. ParseSetupOptions fills a SetupAnswers from the command line, and
 * RunSetup has AskMissing ask for what is still open, lets Fault judge the whole, and only then
 * writes. The functions that build the two texts read the addresses without a check, so they rely
 * on that order. At the end the bases are marked, so that the first scan sends just what is posted
 * afterwards.
 */
#include "ftn/setup.h"

#include <cctype>
#include <stdexcept>

#include "data/base_list.h"
#include "ftn/board.h"
#include "ftn/scan.h"
#include "os/files.h"

namespace ftn {

namespace {

// Listens on all of the machine's IPv4 addresses when no --listen is given.
constexpr const char* kDefaultListen = "0.0.0.0:24554";
constexpr const char* kDefaultPort = "24554";
constexpr const char* kDomain = "fidonet";
// The same as the password's room in the packet header. Raised here alone, it would let through
// passwords that the packet cuts.
constexpr size_t kPasswordMax = 8;

std::string Trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r");
  // A text of nothing but blanks has to leave here, as there is no first character to count from.
  // The CR among the blanks takes care of lines that end in CR LF.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 0x7F can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "host" or "host:port", the port 24554 when left out.
std::string WithPort(const std::string& host) {
  return host.find(':') == std::string::npos ? host + ":" + kDefaultPort : host;
}

// A password binkd's node line and the packet header both carry: 1 to 8 printable
// characters without blanks.
bool UsablePassword(const std::string& p) {
  if (p.empty() || p.size() > kPasswordMax) return false;
  for (unsigned char c : p)
    if (c <= ' ' || c >= 0x7F || c == '#') return false;
  return true;
}

// "TAG:BASE" (or "TAG BASE").
std::optional<AreaLink> ParseAreaAnswer(const std::string& text) {
  // Splits at the first colon or blank, and both halves are trimmed: "net.chat: 2" gives the tag
  // NET.CHAT and base 2. Nothing before the separator means no tag, and the answer is refused.
  size_t at = text.find_first_of(": ");
  if (at == std::string::npos || at == 0) return std::nullopt;
  const std::string tag = Trim(text.substr(0, at));
  const std::string number = Trim(text.substr(at + 1));
  // At most five digits, so stoi below sees 99999 at the highest and cannot overflow.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      number.size() > 5 || tag.find_first_of(" \t#") != std::string::npos)
    return std::nullopt;
  int base = std::stoi(number);
  if (base < 1) return std::nullopt;
  // Tags are kept in capitals, so that Fault recognizes the same tag typed in two ways as named
  // twice.
  return AreaLink{Upper(tag), base};
}

bool ParseListen(const std::string& text) {
  // The last colon divides address and port, as in SetupBinkdConfig, which depends on this check
  // having found one. The address must not be empty, and the port is one to five digits.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string port = text.substr(colon + 1);
  return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
}

// What the options left out, asked line by line; false when the input ends first.
class Asker {
 public:
  Asker(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
  void Say(const std::string& text) { out_ << text << "\n"; }
  // No value means the input has ended, an empty string that just Enter was pressed; the callers
  // treat the two differently. The flush brings the question out before the program waits, since
  // it does not end in a newline.
  std::optional<std::string> Ask(const std::string& question) {
    out_ << question << ": " << std::flush;
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    return Trim(line);
  }

 private:
  std::istream& in_;
  std::ostream& out_;
};

bool AskAddress(Asker& ask, const std::string& question, std::optional<Address>& into) {
  // An address already given as an option is not asked for. Otherwise the question comes back
  // until the line parses, and false means the input ended first.
  while (!into) {
    auto line = ask.Ask(question);
    if (!line) return false;
    into = ParseAddress(*line);
    if (!into) ask.Say("  that is no address zone:net/node[.point]");
  }
  return true;
}

bool AskMissing(SetupAnswers& a, Asker& ask) {
  // A password given as an option is checked with the rest; one typed here is asked again.
  bool asked = false;
  if (!AskAddress(ask, "This board's address (zone:net/node, or .point for a point)", a.address) ||
      !AskAddress(ask, "The uplink's address", a.uplink))
    return false;
  while (a.uplinkHost.empty()) {
    auto line = ask.Ask("Where the uplink's binkd answers (host or host:port)");
    if (!line) return false;
    if (!line->empty()) a.uplinkHost = WithPort(*line);
  }
  // `asked` is still false for a password from the options, so a bad one such as "much too long"
  // skips this loop and is refused by Fault, which suits a run without anyone at the keyboard.
  while (a.password.empty() || (asked && !UsablePassword(a.password))) {
    auto line = ask.Ask("The password agreed with the uplink (1 to 8 characters, no blanks)");
    if (!line) return false;
    a.password = *line;
    asked = true;
  }
  // An --area option sets haveAreas, and then none are asked for. Enter at the first question is
  // accepted too and leaves the list empty.
  while (!a.haveAreas) {
    auto line = ask.Ask("An area to carry, TAG:BASENUMBER (Enter when done)");
    if (!line) return false;
    if (line->empty()) {
      a.haveAreas = true;
    } else if (auto area = ParseAreaAnswer(*line)) {
      a.areas.push_back(*area);
    } else {
      ask.Say("  an area is its tag, a colon and the base's number: TOLVAN.NET:2");
    }
  }
  return true;
}

// The first fault of the answers against the board, or empty.
std::string Fault(const SetupAnswers& a, Board& board) {
  // Both addresses are dereferenced below, so this may run only after AskMissing has returned
  // true.
  if (!UsablePassword(a.password)) return "the password is 1 to 8 characters without blanks";
  if (!ParseListen(a.listen)) return "--listen is ADDRESS:PORT";
  // A point reaches the network through its own node: 1:2/3.4 must have 1:2/3 as its uplink, with
  // the same zone, net and node and point 0.
  if (a.address->point && !(a.uplink->zone == a.address->zone && a.uplink->net == a.address->net &&
                            a.uplink->node == a.address->node && a.uplink->point == 0))
    return "a point's uplink is its own node (" +
           FormatAddress({a.address->zone, a.address->net, a.address->node, 0}) + ")";
  for (size_t i = 0; i < a.areas.size(); ++i) {
    if (!tolvan::FindMessageBase(board.files(), a.areas[i].baseNumber))
      return "area " + a.areas[i].tag + ": there is no base " +
             std::to_string(a.areas[i].baseNumber) + " in bases.dat";
    // Compares with the areas before this one, which finds each pair once. A tag may not come
    // twice because the scan keeps its marks by tag, and two bases would share one mark.
    for (size_t j = 0; j < i; ++j)
      if (a.areas[j].tag == a.areas[i].tag) return "area " + a.areas[i].tag + " is named twice";
  }
  return "";
}

}  // namespace

bool ParseSetupOptions(const std::vector<std::string>& args, SetupAnswers& a, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Options come in pairs here, so a last one without a value is an error before its name is
    // even looked at. On an error `a` keeps what was read up to then.
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
      return false;
    }
    // Takes the next argument whatever it looks like, even one that begins with dashes, and steps
    // over it. A repeated option replaces the earlier value, while --area adds to the list.
    const std::string value = args[++i];
    if (option == "--address" || option == "--uplink") {
      auto address = ParseAddress(value);
      if (!address) {
        error = option + ": " + value + " is no address zone:net/node[.point]";
        return false;
      }
      (option == "--address" ? a.address : a.uplink) = address;
    } else if (option == "--host") {
      a.uplinkHost = WithPort(value);
    } else if (option == "--password") {
      // Not checked here; Fault does that together with the other answers.
      a.password = value;
    } else if (option == "--listen") {
      a.listen = value;
    } else if (option == "--area") {
      auto area = ParseAreaAnswer(value);
      if (!area) {
        error = "--area is TAG:BASENUMBER";
        return false;
      }
      a.areas.push_back(*area);
      a.haveAreas = true;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  return true;
}

std::string SetupFtnConfig(const SetupAnswers& a) {
  // The folders are given relative to the board's home, while binkd.conf names the same ones by
  // their full path. RunSetup creates them, so a name changed here must change in all three
  // places.
  std::string out =
      "# Written by tolvan-ftn setup. The README's echomail section tells every key.\n"
      "address = " + FormatAddress(*a.address) + "\n"
      "inbound = ftn/inbound\n"
      "outbound = ftn/outbound\n"
      "\n"
      "# The uplink: its address, the password of its packets and sessions, the password of its\n"
      "# AreaFix when it has one of its own, and the areas it carries for us.\n"
      "uplink " + FormatAddress(*a.uplink) + "\n"
      "  password = " + a.password + "\n"
      "  #areafixPassword = \n";
  // The area lines come last because they belong to the uplink line above them.
  for (const AreaLink& area : a.areas)
    out += "  area " + area.tag + " " + std::to_string(area.baseNumber) + "\n";
  return out;
}

std::string SetupBinkdConfig(const SetupAnswers& a, const std::string& home,
                             const std::string& bbsName, const std::string& sysopName) {
  const std::string ftn = home + "/ftn";
  const size_t colon = a.listen.rfind(':');
  auto quoted = [](std::string s) {
    // A double quote inside a name would end the quoted value early, so it becomes a single one:
    // The "Old" Board is written as "The 'Old' Board".
    for (char& c : s)
      if (c == '"') c = '\'';
    return "\"" + s + "\"";
  };
  return "# binkd for the board, written by tolvan-ftn setup. It holds the session password:\n"
         "# keep it readable by the board's account only.\n"
         "domain " + std::string(kDomain) + " " + ftn + "/outbound " +
         std::to_string(a.address->zone) + "\n"
         "address " + FormatAddress(*a.address) + "@" + kDomain + "\n"
         "sysname " + quoted(bbsName) + "\n"
         "sysop " + quoted(sysopName) + "\n"
         "location \"-\"\n"
         "nodeinfo 115200,TCP,BINKP\n"
         "inbound " + ftn + "/inbound\n"
         "inbound-nonsecure " + ftn + "/inbound-unsecure\n"
         "temp-inbound " + ftn + "/inbound-partial\n"
         "log " + ftn + "/binkd.log\n"
         "loglevel 4\n"
         "pid-file " + ftn + "/binkd.pid\n"
         "# Send nothing to a caller that gives no password.\n"
         "send-if-pwd\n"
         "kill-dup-partial-files\n"
         "kill-old-partial-files 1d\n"
         "kill-old-bsy 12h\n"
         "# Where binkd answers the uplink's calls.\n"
         "listen " + a.listen.substr(0, colon) + "\n"
         "iport " + a.listen.substr(colon + 1) + "\n"
         "# The uplink: its address, where it answers, and the password of ftn.cnf.\n"
         "node " + FormatAddress(*a.uplink) + "@" + kDomain + " " + a.uplinkHost + " " +
         a.password + "\n";
}

int RunSetup(const std::string& home, SetupAnswers answers, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const std::string cnf = home + "/ftn.cnf", binkd = home + "/binkd.conf";
  // Setup stops only for an ftn.cnf that parses. A missing one, or one that does not parse, is
  // written anew.
  if (auto text = tolvan::TryReadFile(cnf); text && ParseFtnConfig(*text).config) {
    err << "tolvan-ftn setup: ftn.cnf is set up already; edit it, or move it away to start anew\n";
    return 1;
  }
  Board board(home);
  if (answers.listen.empty()) answers.listen = kDefaultListen;
  Asker ask(in, out);
  if (!AskMissing(answers, ask)) {
    err << "\ntolvan-ftn setup: the answers ended early; nothing was written\n";
    return 1;
  }
  // All answers are judged before the first folder or file is made, which is what makes "nothing
  // was written" true.
  if (std::string fault = Fault(answers, board); !fault.empty()) {
    err << "tolvan-ftn setup: " << fault << "; nothing was written\n";
    return 1;
  }
  for (const char* folder : {"inbound", "inbound-unsecure", "inbound-partial", "outbound"})
    tolvan::MakeDirectories(home + "/ftn/" + folder);
  const std::string ftnText = SetupFtnConfig(answers);
  // The text is read back before either file is written, so a mismatch between this writer and the
  // parser leaves no half-made setup on disk. The parsed config also serves for the marks below.
  ConfigResult parsed = ParseFtnConfig(ftnText);
  if (!parsed.config) throw std::logic_error("setup wrote an ftn.cnf it cannot read: " + parsed.error);
  // binkd.conf goes first because ftn.cnf is what makes a second run refuse. If this write fails,
  // setup can simply be started again.
  tolvan::WritePrivateFile(binkd, SetupBinkdConfig(answers, home, board.identity().bbsName,
                                                   board.identity().sysopName));
  tolvan::WritePrivateFile(cnf, ftnText);
  // Bases that already have a mark keep it, so a new setup does not lose their unsent messages.
  MarkAreaEnds(board, *parsed.config);
  const std::string uplink = FormatAddress(*answers.uplink);
  out << "\nWrote ftn.cnf and binkd.conf in " << home << " (" << answers.areas.size()
      << " areas; what is posted in them from now on goes out with the next scan).\n"
      << "Now start, in " << home << ":\n"
      << "  binkd binkd.conf            answers the uplink's calls on " << answers.listen << "\n"
      << "and every few minutes (the package's tolvan-ftn.timer does it):\n"
      << "  tolvan-ftn toss && tolvan-ftn scan && binkd -p -P " << uplink
      << " binkd.conf && tolvan-ftn toss\n"
      << "Tell the uplink's sysop: our address " << FormatAddress(*answers.address)
      << ", the same password, and where our binkd answers.\n";
  return 0;
}

}  // namespace ftn
