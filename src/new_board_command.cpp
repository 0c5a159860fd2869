/*
 * Makes a new board from a template and gives it the sysop's names and, when there is a password,
 * the sysop's account. Each answer comes from its command-line option or, failing that, from a
 * question at the terminal. The answers are gathered and checked before MakeNewBoard runs, so a
 * refused name or password ends the command before the copying starts. The steps after that work
 * on the new directory in a fixed order, and Report prints the result. Failures travel as
 * exceptions to NewBoardCommand, which turns them into an exit code.
 */
#include "new_board_command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "config/board_files.h"
#include "config/config.h"
#include "config/settings.h"
#include "console/hidden_line.h"
#include "console/terminal_prompt.h"
#include "data/board_names.h"
#include "data/new_account.h"
#include "data/new_board.h"
#include "os/clock.h"
#include "os/files.h"
#include "text/letter_case.h"
#include "text/utf8_text.h"

namespace tolvan {

namespace {

struct Answers {
  BoardIdentity identity;
  std::string sysopPassword;  // empty: no account is made
};

// The option's value, else the sysop's answer at the terminal, else empty.
std::string OptionOrAnswer(const std::string& option, const std::string& question) {
  // Without a terminal an unset option comes back empty, and Ask then puts a default in its place.
  if (!option.empty() || !CanAsk()) return option;
  return AskLine(question).value_or("");
}

// A password file takes precedence over the terminal, and an empty one is an error. An empty
// result from the terminal branch means that no account is wanted.
std::string SysopPassword(const CommandLine& cl) {
  if (!cl.newBoardPasswordFile.empty()) {
    std::string text = ReadFile(cl.newBoardPasswordFile);
    // Only the first line counts: "secret\r\nnote" gives "secret". Without a line end
    // find_first_of returns npos and the whole text is kept.
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.empty()) throw std::runtime_error(cl.newBoardPasswordFile + " holds no password");
    return text;
  }
  if (!CanAsk()) return "";
  for (;;) {
    std::optional<std::string> first = ReadHiddenLine("The sysop's password: ");
    if (!first || first->empty()) return "";
    std::optional<std::string> again = ReadHiddenLine("The same password again: ");
    // A second entry that was broken off counts as a mismatch, so both questions are asked again.
    if (again && *again == *first) return *first;
    std::puts("The two were not the same; once more.");
  }
}

// The error text in CheckAnswers spells this number out, so the two must change together.
constexpr size_t kPasswordLength = 22;

void CheckAnswers(const Answers& a) {
  const std::string fault = IdentityFault(a.identity);
  if (!fault.empty()) throw std::runtime_error(fault);
  // size() counts bytes: 22 pass, 23 throw.
  if (a.sysopPassword.size() > kPasswordLength)
    throw std::runtime_error("the sysop's password is longer than 22 characters");
}

// User 1, level 99: the board's first account is the sysop's.
int MakeSysopAccount(const std::string& dir, const Answers& a) {
  // The board is given the clock by reference, so the clock is declared first and is destroyed
  // after it.
  std::unique_ptr<Clock> clock = MakeSystemClock(0, "");
  BoardFiles board(*clock, dir);
  board.settings = LoadSystemSettings(dir);
  SpecialText special;
  ReadConfiguration(dir, "1", board.config, special);
  return MakeAccount(board, {a.identity.sysopName, a.sysopPassword, 99});
}

Answers Ask(const CommandLine& cl) {
  Answers a;
  // Names come in UTF-8 from the terminal; the board keeps CP437.
  a.identity.bbsName = Utf8ToCp437(OptionOrAnswer(cl.newBoardName, "The board's name: "));
  if (a.identity.bbsName.empty()) a.identity.bbsName = DefaultBoardName();
  // The conversion comes first, so ProperCase works on the CP437 bytes the board keeps.
  a.identity.sysopName =
      ProperCase(Utf8ToCp437(OptionOrAnswer(cl.newBoardSysop, "The sysop's name: ")));
  // Without a sysop's name the password is not asked for and stays empty, which later means no
  // account.
  if (a.identity.sysopName.empty())
    a.identity.sysopName = "Sysop";
  else
    a.sysopPassword = SysopPassword(cl);
  CheckAnswers(a);
  return a;
}

// The command a caller of node 1's line types, for a telnet line; empty for other lines.
std::string HowToCall(const std::string& line) {
  // With "telnet:localhost:2323" the last colon is at 16, so the host is the 9 characters from 7
  // and the result is "telnet localhost 2323". With "telnet:2323" the last colon is the one at 6,
  // inside the prefix, so there is no host and the result is empty.
  const std::string kind = "telnet:";
  const size_t port = line.rfind(':');
  if (!line.starts_with(kind) || port < kind.size()) return "";
  return "telnet " + line.substr(kind.size(), port - kind.size()) + " " + line.substr(port + 1);
}

void Report(const std::string& dir, const std::string& templ,
            const std::vector<std::string>& nodeFiles, const Answers& a, int sysopNumber,
            bool screens) {
  std::printf("New board in %s (a copy of %s).\n", dir.c_str(), templ.c_str());
  // Account numbers start at 1, so 0 stands for no account.
  if (sysopNumber > 0)
    std::printf("The sysop's account: user %d, %s, level 99, with the password given.\n",
                sysopNumber, ProperCase(a.identity.sysopName).c_str());
  else
    std::printf("No sysop account was made (give --sysop-name and --sysop-password-file, or\n"
                "run on a terminal): the first caller to apply becomes user 1.\n");
  std::printf("It is %s, run by %s: the names are in system.cnf (bbsName, sysopName),\n"
              "the welcome, news and log-off screens, the auto-message, the BBS list, the\n"
              "catalogue's title, README.TXT and binkd.conf. tolvan-admin setup renames it.\n",
              a.identity.bbsName.c_str(), a.identity.sysopName.c_str());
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
  std::printf("(it starts the board's line broker, tolvan-lines, when none runs)\n");
  // The settings are read from the new board, so the command shown fits its own COM1 line.
  const std::string call = HowToCall(LoadSystemSettings(dir).PortBackend("COM1"));
  if (!call.empty()) std::printf("Then call it:  %s\n", call.c_str());
}

}  // namespace

int NewBoardCommand(const CommandLine& cl) {
  const std::string& dir = cl.newBoardDir;
  // A missing directory is a usage error and returns 2; the failures further down return 1.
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
    const std::vector<std::string> nodeFiles = MakeBoardOwn(dir);
    // NameBoardSettings and NameBoardTexts both need the old names, so these are read before
    // either of them runs.
    const BoardIdentity before = CurrentIdentity(dir);
    NameBoardSettings(dir, templ, before, answers.identity);
    NameBoardTexts(dir, templ, before, answers.identity, MakeSystemClock(0, "")->DateText());
    // The account comes after the naming because MakeSysopAccount loads the board's settings and
    // configuration from the directory.
    const int sysopNumber = answers.sysopPassword.empty() ? 0 : MakeSysopAccount(dir, answers);
    // A false result does not fail the command; Report then says that the template's screens stay.
    const bool screens = DrawBoardScreens(dir, TOLVAN_SOURCE_DIR "/tools/screens/tolvan-screens");
    Report(dir, templ, nodeFiles, answers, sysopNumber, screens);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvan: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace tolvan
