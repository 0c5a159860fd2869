// The new-user application: the questions in order, then the information menu for review.
#include "users/new_user.h"

#include "io/display.h"
#include "io/output.h"
#include "users/application_questions.h"

namespace tolvan {

namespace {

constexpr Question kBeforePassword[] = {
    Question::RealName,  Question::Phone,     Question::ScreenWidth, Question::Computer,
    Question::Address,   Question::CityState, Question::ZipCode,     Question::Occupation,
    Question::BirthDate, Question::GotNumber, Question::UserNote,    Question::Password,
};

// The caller is nobody yet: nothing of a record read at the password prompt survives, and
// no user number is set until the application is saved.
void StartAfresh(Node& node) {
  const std::string name = node.user.userName;
  node.user = UserRecord{};
  node.user.userName = name;
  node.ext = UserExtension{};
  node.call.userNumber = 0;
  node.call.userLoaded = false;
  node.call.timeLimitOn = false;
  node.call.fromInfoMenu = false;
  node.call.newUser = false;
}

}  // namespace

void NewUserApplication(Node& node) {
  StartAfresh(node);
  node.call.activity = "New User Logon";
  node.call.newUserInProgress = true;
  ClearScreen(node);
  ShowScreen(node, "NEWUSER");
  PausePrompt(node);
  node.WriteLog("Logging On >" + node.user.userName + "< At [" + node.clock.TimeText() + "/" +
                node.clock.DateText() + "] As New");
  for (Question q : kBeforePassword) Ask(node, q);
  SetColour(node, "33");
  PrintPlain(node, "[Security Level Is Now 50]");
  node.user.securityLevel = "50";
  Ask(node, Question::IbmGraphics);
  throw Enter{Place::InformationMenu};
}

}  // namespace tolvan
