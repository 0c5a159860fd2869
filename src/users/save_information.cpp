// The Q of the information menu and of the editor: a new user gets a number and the files,
// an existing caller's record is rewritten.
#include <string>
#include <system_error>

#include "io/input.h"
#include "io/output.h"
#include "os/files.h"
#include "users/new_user.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

// Back to the log-on prompt; an application that failed leaves no user behind. The pause
// keeps the message up: the ANSI prompt clears the screen.
[[noreturn]] void BackToLogon(Node& node, const char* message) {
  SetColour(node, "31");
  PrintPlain(node, message);
  SetColour(node, "32");
  node.call.noLineEnd = false;
  LineEnd(node);
  PausePrompt(node);
  node.call.fromInfoMenu = false;
  if (node.call.newUserInProgress) {
    node.call.newUserInProgress = false;
    node.call.userNumber = 0;
    node.call.userLoaded = false;
    node.call.timeLimitOn = false;
    node.user = UserRecord{};
    node.ext = UserExtension{};
  }
  throw Enter{Place::LogonPrompt};
}

constexpr const char* kNoSpace = "Sorry, No More Space For NewUsers!";

void GiveNumber(Node& node) {
  int number = 0;
  try {
    number = AssignUserNumber(node);
  } catch (const std::system_error&) {
    BackToLogon(node, kNoSpace);
  }
  if (number == 0) {
    node.WriteLog("Username [" + node.user.userName + "] Was Taken By Another Node.");
    BackToLogon(node, "Sorry, Another Caller Has Just Taken That Name!");
  }
  node.call.userNumber = number;
}

// The new user becomes the call's user, as a log-on would have loaded the record.
void BecomeTheCaller(Node& node) {
  LoadExtension(node);
  node.call.timeLimitOn = true;
  node.call.userLoaded = true;
  node.call.graphicsAllowed = node.user.ibmGraphics == "Yes";
  node.call.securityLevel = ParseWholeNumber(node.user.securityLevel);
}

[[noreturn]] void ShowUserNumber(Node& node) {
  SetColour(node, "36");
  PrintPlain(node, "Finished!");
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  node.call.noLineEnd = true;
  SetColour(node, "37");
  PrintPlain(node, "Your User Number Is");
  SetColour(node, "33");
  PrintPlain(node, " [");
  SetColour(node, "36");
  PrintPlain(node, NumberText(node.call.userNumber));  // " 2": the sign place stays
  SetColour(node, "33");
  PrintPlain(node, "]");
  SetColour(node, "31");
  PrintPlain(node, "  Press Any Key...");
  node.call.noLineEnd = false;
  ReadKey(node);
  LineEnd(node);
  node.call.newUserInProgress = false;
  node.call.newUser = true;
  throw Enter{Place::CompleteLogon};
}

}  // namespace

void SaveInformation(Node& node) {
  const bool newUser = node.call.newUserInProgress;
  LineEnd(node);
  node.call.noLineEnd = true;
  SetColour(node, "32");
  PrintPlain(node, "Writing Your Data");
  SetColour(node, "35");
  if (newUser && node.call.userNumber == 0) GiveNumber(node);
  node.call.fromInfoMenu = false;
  try {
    SaveUser(node);
    PrintDot(node);
    if (newUser) BecomeTheCaller(node);
  } catch (const std::system_error&) {
    BackToLogon(node, kNoSpace);
  }
  if (newUser) ShowUserNumber(node);
  PrintCoded(node, "..|6Finished!");
  node.call.noLineEnd = false;
  LineEnd(node);
  throw Enter{Place::MainMenu};
}

}  // namespace tolvan
