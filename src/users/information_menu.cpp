// The information menu for callers without ANSI: review and change the record, Q saves.
#include <string>

#include "io/input.h"
#include "io/output.h"
#include "users/application_questions.h"
#include "users/info_editor.h"
#include "users/new_user.h"

namespace tolvan {

namespace {

// The member pointer lets DrawMenu fetch the value from node.user at each drawing, so the table
// itself holds no caller data.
struct MenuLine {
  const char* label;
  std::string UserRecord::*field;  // null: the value is not shown
};

// The key in a label is only text. What a key does is decided by kChoices, so a changed or added
// key must be entered in both tables.
const MenuLine kLines[] = {
    {"[1] Your Real Name    - ", &UserRecord::realName},
    {"[2] Your Phone Number - ", &UserRecord::phone},
    {"[3] Your Screen Size  - ", &UserRecord::screenSize},
    {"[4] Your Computer     - ", &UserRecord::computer},
    {"[5] Your Address      - ", &UserRecord::address},
    {"[6] Your City/State   - ", &UserRecord::cityState},
    {"[7] Your ZIPcode      - ", &UserRecord::zipCode},
    {"[8] Your Occupation   - ", &UserRecord::occupation},
    {"[9] Your Birth Date   - ", &UserRecord::birthDate},
    {"[A] Got Number From   - ", &UserRecord::gotNumberFrom},
    {"[B] Your User Note    - ", &UserRecord::userNote},
    {"[C] Your Password     - ", nullptr},
    {"[D] IBM Grafix Suport - ", &UserRecord::ibmGraphics},
};

struct MenuChoice {
  char key;  // upper case; letters are taken in either case
  const char* word;
  Question question;
};

constexpr MenuChoice kChoices[] = {
    {'1', "Change Real Name", Question::RealName},
    {'2', "Change Phone Number", Question::Phone},
    {'3', "Change Screenwidth", Question::ScreenWidth},
    {'4', "Change Computer", Question::Computer},
    {'5', "Change Address", Question::Address},
    {'6', "Change City/State", Question::CityState},
    {'7', "Change ZIPcode", Question::ZipCode},
    {'8', "Change Occupation", Question::Occupation},
    {'9', "Change Birthdate", Question::BirthDate},
    {'A', "Change Got Number", Question::GotNumber},
    {'B', "Change Usernote", Question::UserNote},
    {'C', "Change Password", Question::Password},
    {'D', "Change IBM Grafix", Question::IbmGraphics},
};

void DrawMenu(Node& node) {
  ClearScreen(node);
  for (const MenuLine& line : kLines) {
    node.call.noLineEnd = true;
    PrintPlain(node, line.label);
    // The label is printed without a line end and the value with one, which puts the pair on one
    // row. A null field still prints an empty text, to finish its row.
    node.call.noLineEnd = false;
    PrintCoded(node, line.field ? node.user.*line.field : std::string());
  }
  PrintPlain(node, "[Q] Quit And Save All Data.");
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintPlain(node, "[Your Selection]: ");
  node.call.noLineEnd = false;
}

char ReadMenuKey(Node& node) {
  ReadKey(node);
  return UpperKey(node.call.lastKey);
}

}  // namespace

// PersonalInfoEditor leaves by an exception, so the loop below serves only callers without ANSI.
void InformationMenu(Node& node) {
  if (node.call.ansi) PersonalInfoEditor(node);
  for (;;) {
    DrawMenu(node);
    const char key = ReadMenuKey(node);
    // Set again on each pass, because the flag must be up before Ask runs; SaveInformation takes
    // it down.
    node.call.fromInfoMenu = true;
    if (key == 'Q') {
      PrintPlain(node, "Quit");
      // Throws Enter on each of its paths, so Q never reaches the search below.
      SaveInformation(node);
    }
    // The keys in the table are unique, so at most one question is asked. For '3' it prints
    // "Change Screenwidth" and asks ScreenWidth; an unlisted key only draws the menu again.
    for (const MenuChoice& choice : kChoices) {
      if (choice.key != key) continue;
      PrintPlain(node, choice.word);
      Ask(node, choice.question);
    }
  }
}

}  // namespace tolvan
