#include "new_board_command.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/new_board.h"
#include "platform/terminal_prompt.h"

namespace tolvan {

namespace {

struct Answers {
  BoardIdentity identity;
  std::string sysopPassword;  // empty: no account is made
};

// The option's value, else the sysop's answer at the terminal, else empty.
std::string OptionOrAnswer(const std::string& option, const std::string& question) {
  if (!option.empty() || !CanAsk()) return option;
  return AskLine(question).value_or("");
}

std::string SysopPassword(const CommandLine& cl) {
  if (!cl.newBoardPasswordFile.empty()) {
    std::string text = ReadFile(cl.newBoardPasswordFile);
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.empty()) throw std::runtime_error(cl.newBoardPasswordFile + " holds no password");
    return text;
  }
  if (!CanAsk()) return "";
  for (;;) {
    std::optional<std::string> first = AskLine("The sysop's password: ", true);
    if (!first || first->empty()) return "";
    std::optional<std::string> again = AskLine("The same password again: ", true);
    if (again && *again == *first) return *first;
    std::puts("The two were not the same; once more.");
  }
}

Answers Ask(const CommandLine& cl) {
  Answers a;
  a.identity.bbsName = OptionOrAnswer(cl.newBoardName, "The board's name: ");
  a.identity.sysopName = OptionOrAnswer(cl.newBoardSysop, "The sysop's name: ");
  if (!a.identity.sysopName.empty()) a.sysopPassword = SysopPassword(cl);
  return a;
}

void Report(const std::string& dir, const std::string& templ,
            const std::vector<std::string>& nodeFiles, const Answers& a, bool screens) {
  std::printf("New board in %s (a copy of %s).\n", dir.c_str(), templ.c_str());
  if (!a.identity.bbsName.empty() || !a.identity.sysopName.empty())
    std::printf("Its names are in system.cnf (bbsName, sysopName).\n");
  std::printf("Screens: %s\n", screens ? "drawn with the board's names (TEXT/)"
                                       : "as in the template: tolvan-screens was not found");
  std::string files;
  for (const std::string& f : nodeFiles) files += (files.empty() ? "" : ", ") + f;
  std::printf(
      "Each node file (%s) has a new random system password in line 5,\n"
      "asked of level-99 callers after their own; the files are readable by you only.\n"
      "The sysop's shell is closed: put a password of your own in line 7 to open it.\n",
      files.c_str());
  std::printf("Start node 1 there:  cd %s && tolvan\n", dir.c_str());
}

}  // namespace

int NewBoardCommand(const CommandLine& cl) {
  const std::string& dir = cl.newBoardDir;
  if (dir.empty()) {
    std::fputs("tolvan: --new-board needs a directory: tolvan --new-board DIR\n", stderr);
    return 2;
  }
  const std::string templ = FindBoardTemplate(TOLVAN_SOURCE_BOARD);
  if (templ.empty()) {
    std::fputs("tolvan: no template board found (share/tolvan/board beside the program)\n",
               stderr);
    return 1;
  }
  try {
    const Answers answers = Ask(cl);
    MakeNewBoard(templ, dir);
    const std::vector<std::string> nodeFiles = MakeBoardOwn(dir, answers.identity);
    const bool screens = DrawBoardScreens(dir, TOLVAN_SOURCE_DIR "/tools/screens/tolvan-screens");
    Report(dir, templ, nodeFiles, answers, screens);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvan: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace tolvan
