#include "node/command_line.h"

#include "platform/letter_case.h"

namespace tolvan {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  const std::string newBoardEq = "--new-board=";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--new-board") {
      cl.newBoard = true;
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
    } else if (arg == "--help") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else if (arg.rfind("--", 0) != 0) {
      if (!cl.text.empty()) cl.text += ' ';
      cl.text += arg;
    }
  }
  size_t start = cl.text.find_first_not_of(' ');
  std::string text = start == std::string::npos ? "" : cl.text.substr(start);
  std::string upper = ToUpper(text);

  if (upper.rfind("NODE", 0) == 0 && upper.size() >= 5) cl.nodeId = text.substr(4, 1);
  if (EndsWith(upper, "RING1")) cl.ringBackKind = 1;
  if (EndsWith(upper, "RING2")) cl.ringBackKind = 2;
  if (EndsWith(upper, "/H")) cl.noHangUp = true;
  for (const char* speed : {"9600", "2400", "1200", "300"})
    if (text.rfind(speed, 0) == 0) {
      cl.forcedSpeed = speed;
      break;
    }
  cl.local = text == "Local";
  return cl;
}

}  // namespace tolvan
