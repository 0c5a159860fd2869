/*
 * Turns the program's arguments into a CommandLine in two passes. The first takes out the options
 * that start with "--" and joins the other words with blanks; the second looks for the node,
 * ring-back, hang-up, speed and local forms in the joined text. A bad node number does not throw:
 * it is left in the error field for the caller to check.
 */
#include "node/command_line.h"

#include "text/letter_case.h"

namespace tolvan {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test must come first: for a shorter s the unsigned subtraction would wrap and compare
  // would throw.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// NODE<n> takes the digits after NODE, up to the first other character. A number the program
// cannot use is refused rather than read as another node, which would share that node's files.
void TakeNodeId(CommandLine& cl, const std::string& text) {
  // For "NODE12 RING1" the search from 4 stops at 6, so the digits are "12" and the word quoted in
  // an error would be "NODE12".
  const size_t end = text.find_first_not_of("0123456789", 4);
  const std::string digits = text.substr(4, end == std::string::npos ? end : end - 4);
  const std::string word = text.substr(0, text.find(' '));
  if (digits.empty()) {
    cl.error = "\"" + word + "\" names no node: give NODE and its number, such as NODE2";
    return;
  }
  if (NodeNumber(digits) == 0) {
    cl.error = "\"" + word + "\" names no node this program can run: node numbers run from 1 to " +
               std::to_string(kMaxNodeNumber) + ", without leading zeros";
    return;
  }
  cl.nodeId = digits;
}

}  // namespace

int NodeNumber(const std::string& id) {
  // The length test also keeps the sum below from overflowing, as at most three digits reach it.
  // "007" is refused for its leading zero.
  if (id.empty() || id.size() > std::to_string(kMaxNodeNumber).size() || id[0] == '0') return 0;
  int number = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  // Three digits cannot exceed 999; the comparison matters once the limit is a number such as 500.
  return number <= kMaxNodeNumber ? number : 0;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  const std::string newBoardEq = "--new-board=";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--new-board") {
      cl.newBoard = true;
      // The value is consumed here, so it does not end up in the joined text. If it is missing,
      // the directory stays empty and NewBoardCommand refuses it.
      if (i + 1 < args.size()) cl.newBoardDir = args[++i];
    } else if (arg.rfind(newBoardEq, 0) == 0) {
      cl.newBoard = true;
      cl.newBoardDir = arg.substr(newBoardEq.size());
    } else if (arg == "--bbs-name" || arg == "--sysop-name" || arg == "--sysop-password-file") {
      std::string& value = arg == "--bbs-name"     ? cl.newBoardName
                           : arg == "--sysop-name" ? cl.newBoardSysop
                                                   : cl.newBoardPasswordFile;
      if (i + 1 < args.size()) value = args[++i];
    } else if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--no-broker-start") {
      cl.noBrokerStart = true;
    } else if (arg == "--help") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else if (arg.rfind("--", 0) != 0) {
      // An unknown option starting with "--" matches no branch and is dropped.
      if (!cl.text.empty()) cl.text += ' ';
      cl.text += arg;
    }
  }
  size_t start = cl.text.find_first_not_of(' ');
  std::string text = start == std::string::npos ? "" : cl.text.substr(start);
  std::string upper = ToUpper(text);

  if (upper.rfind("NODE", 0) == 0) TakeNodeId(cl, text);
  // These tests look at the very end of the text: "node2 ring1" sets node 2 and kind 1, while
  // "RING1 /H" sets only noHangUp.
  if (EndsWith(upper, "RING1")) cl.ringBackKind = 1;
  if (EndsWith(upper, "RING2")) cl.ringBackKind = 2;
  if (EndsWith(upper, "/H")) cl.noHangUp = true;
  // No speed is the beginning of another, so the order of the list does not matter.
  for (const char* speed : {"9600", "2400", "1200", "300"})
    if (text.rfind(speed, 0) == 0) {
      cl.forcedSpeed = speed;
      break;
    }
  // This compares the text as typed, so "LOCAL" and "Local /H" do not count.
  cl.local = text == "Local";
  return cl;
}

}  // namespace tolvan
