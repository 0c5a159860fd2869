/*
 * Puts one question of the user application to the caller and stores the answer in node.user.
 * Plain text questions share one routine driven by a table, while the name, screen width, password
 * and graphics have their own dialogues. Most of them repeat until the answer is usable, but an
 * empty real name abandons the application by throwing to the logon prompt. When the call comes
 * from the info menu, the width and password questions insist less.
 */
#include "users/application_questions.h"

#include <string>

#include "io/input.h"
#include "io/output.h"
#include "users/user_fields.h"

namespace tolvan {

namespace {

struct TextQuestion {
  Question question;
  std::string UserRecord::*field;
  const char* label;
  int maxLength;
  // For an empty answer: the note printed and the value stored; none means ask again.
  const char* emptyNote;
  // Set both of these or neither: only the value is tested, and the note is then printed without a
  // check.
  const char* emptyValue;
};

// Rows are found by their question, so their order does not matter. An empty occupation prints "No
// Job?" and stores "UnEmployed"; an empty zip code is asked for again.
constexpr TextQuestion kTextQuestions[] = {
    {Question::Computer, &UserRecord::computer, "[Enter Your Computer Type]", 26, nullptr, nullptr},
    {Question::Address, &UserRecord::address, "[Enter Your Address (PO/Box/House#)]", 36, nullptr,
     nullptr},
    {Question::CityState, &UserRecord::cityState, "[Please Enter Your City, State]", 31, nullptr,
     nullptr},
    {Question::ZipCode, &UserRecord::zipCode, "[Enter Your ZipCode]", 20, nullptr, nullptr},
    {Question::Occupation, &UserRecord::occupation, "[Enter Your Occupation]", 23, "No Job?",
     "UnEmployed"},
    {Question::BirthDate, &UserRecord::birthDate, "[Please Enter Your Birthdate]", 29, nullptr,
     nullptr},
    {Question::GotNumber, &UserRecord::gotNumberFrom, "[Where Did You Get This Number?]", 32,
     nullptr, nullptr},
    {Question::UserNote, &UserRecord::userNote, "[Please Enter A Note About Yourself]", 36,
     "Okay, Skipped It.", "N/A"},
};

// The width goes to the field prompt as a run of underscores, 20 of them for the zip code. The
// answer is returned as a copy, because the next input reuses the line buffer.
std::string AskWords(Node& node, const char* label, int maxLength) {
  node.call.inputWordCaps = true;
  AskField(node, label, std::string(static_cast<size_t>(maxLength), '_'));
  return node.call.lineBuffer;
}

void AskText(Node& node, const TextQuestion& q) {
  for (;;) {
    std::string answer = AskWords(node, q.label, q.maxLength);
    if (!answer.empty()) {
      node.user.*q.field = answer;
      return;
    }
    if (q.emptyValue) {
      PrintPlain(node, q.emptyNote);
      node.user.*q.field = q.emptyValue;
      return;
    }
  }
}

void AskRealName(Node& node) {
  std::string answer = AskWords(node, "[Enter Your REAL FULL Name]", 27);
  if (answer.empty()) {
    // The flags are cleared before the throw, since nothing after it runs. Left set,
    // newUserInProgress would also keep the sysop window from saving a record later in the call.
    node.call.newUserInProgress = false;
    node.call.fromInfoMenu = false;
    throw Enter{Place::LogonPrompt};
  }
  node.user.realName = NameWithoutCodes(answer);
}

void AskScreenWidth(Node& node) {
  for (;;) {
    SetColour(node, "37");
    PrintPlain(node, "Is Your Screen A/80 Or B/40 Columns?");
    PrintCoded(node, "   |2[Generally IBM/Compats. Are 80]");
    SetColour(node, "33");
    node.call.noLineEnd = true;
    PrintPlain(node, "[A/B]: ");
    node.call.noLineEnd = false;
    SetColour(node, "36");
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    if (key == "A" || key == "a") {
      PrintPlain(node, "80 Columns");
      node.user.screenSize = "80";
    } else if (key == "B" || key == "b") {
      PrintPlain(node, "40 Columns");
      node.user.screenSize = "40";
    }
    // This tests the stored width, not the key. With "80" already stored, any other key keeps it
    // and leaves; with no width stored, a new user is asked again. From the info menu one key is
    // enough, whatever it is.
    if (node.call.fromInfoMenu || node.user.screenSize == "80" || node.user.screenSize == "40")
      return;
  }
}

// The caller sees the new password once on the own screen to confirm it; it is shown as
// typed, with no colour codes read from it.
void AskPassword(Node& node) {
  for (;;) {
    node.call.inputUpperCase = true;
    node.call.inputMasked = true;
    AskField(node, "[Enter Your Password]", std::string(21, '_'));
    // Masking is switched off as soon as the password is in, before the confirmation is read.
    node.call.inputMasked = false;
    // Copied before the yes/no question, which takes input of its own.
    const std::string typed = node.call.lineBuffer;
    // An empty password is never accepted, not even from the info menu.
    if (typed.empty()) continue;
    SetColour(node, "31");
    node.call.noLineEnd = true;
    PrintPlain(node, "Your Password Is '");
    SetColour(node, "37");
    PrintPlain(node, typed);
    SetColour(node, "31");
    node.call.noLineEnd = false;
    PrintPlain(node, "'");
    SetColour(node, "35");
    node.call.noLineEnd = true;
    PrintPlain(node, "Is This Correct? [y/N] ");
    node.call.noLineEnd = false;
    SetColour(node, "36");
    const bool yes = ReadYesNo(node, false);
    // A new user who answers No types a password again. From the info menu either answer takes the
    // typed one.
    if (yes || node.call.fromInfoMenu) {
      node.user.password = typed;
      node.call.logonPassword = typed;
      return;
    }
  }
}

void AskIbmGraphics(Node& node) {
  SetColour(node, "32");
  SetColour(node, "34");
  node.call.noLineEnd = true;
  PrintPlain(node, "Can You Display IBM Characters? [y/N] ");
  node.call.noLineEnd = false;
  SetColour(node, "37");
  const bool yes = ReadYesNo(node, false);
  // The record keeps the words "Yes" or "No", and the user editor compares with exactly "Yes" when
  // it switches users. The flag below makes the choice count for the current call.
  node.user.ibmGraphics = yes ? "Yes" : "No";
  node.call.graphicsAllowed = yes;
}

}  // namespace

void Ask(Node& node, Question question) {
  switch (question) {
    case Question::RealName:
      return AskRealName(node);
    case Question::Phone:
      return AskPhone(node);
    case Question::ScreenWidth:
      return AskScreenWidth(node);
    case Question::Password:
      return AskPassword(node);
    case Question::IbmGraphics:
      return AskIbmGraphics(node);
    // A question that has neither a case above nor a row in the table asks nothing and changes
    // nothing.
    default:
      for (const TextQuestion& q : kTextQuestions) {
        if (q.question == question) return AskText(node, q);
      }
  }
}

}  // namespace tolvan
