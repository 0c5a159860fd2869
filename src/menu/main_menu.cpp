#include "menu/main_menu.h"

#include "community/todays_callers.h"
#include "community/whos_online.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "users/log_off.h"
#include "users/system_password.h"

namespace tolvan {

namespace {

constexpr int kSysopLevel = 99;
constexpr int kMenuPasswordRow = 4;  // the box's middle row on a cleared screen

void EnterMenuState(Node& node) {
  CallState& call = node.call;
  call.activity = "Main Menu";
  call.inMainMenu = true;
  call.inMessageMenu = false;
  call.inFileMenu = false;
  call.inSysopMenu = false;
  call.inBulletins = false;
  call.inAutoMsgMenu = false;
}

// The empty line before the prompt is PrintPlain's: a flow that cleared the screen with
// noLineEnd left set (a mail just sent) has the prompt on the screen's first row.
char ReadCommandKey(Node& node) {
  PrintPlain(node, "");
  PromptKey(node, node.special.Text(17));
  node.call.noLineEnd = false;
  SetColour(node, "36");
  const std::string& key = node.call.lastKey;
  return UpperKey(key);
}

struct Command {
  char key;
  const char* word;  // echoed before the command runs
};
constexpr Command kCommands[] = {
    {'?', "Menu"},          {'C', "Chat"},         {'G', "GoodBye"},      {'M', "Message"},
    {'E', "Email"},         {'Y', "Your Stats"},   {'S', "System Stats"}, {'D', "Defaults"},
    {'N', "Note To SysOp"}, {'F', "File Area"},    {'B', "BBS List"},     {'A', "Auto Message"},
    {'U', "User List"},     {'I', "Information"},  {'O', "Online Doors"}, {'P', "Bulletin Area"},
    {'L', "List Callers"},  {'W', "Who's Online"}, {'*', "SysOp Menu"},   {'T', "Talk"},
};

// Empty for keys that are no command here.
std::string CommandWord(char key) {
  for (const Command& c : kCommands)
    if (c.key == key) return c.word;
  return "";
}

// Runs one command. Returns true when the prompt follows at once, without the empty line
// that ends the other commands.
bool RunCommand(Node& node, char key) {
  switch (key) {
    case '?':
      ShowScreen(node, "MAINMENU");
      return true;
    case 'G':
      LogOff(node);
      return false;
    case 'Y':
      ShowYourStatus(node, true);
      return false;
    case 'S':
      SystemStats(node, true);
      return false;
    case 'D':
      throw Enter{Place::InformationMenu};
    case 'L':
      ListTodaysCallers(node);
      return false;
    case 'W':
      WhosOnline(node);
      return false;
    case 'C':
      node.Run(node.hooks.page);
      return false;
    case 'T':
      node.Run(node.hooks.talk);
      return false;
    case 'E':
      node.Run(node.hooks.writeMail);
      return false;
    case 'N':
      node.Run(node.hooks.noteToSysop);
      return false;
    case 'I':
      node.Run(node.hooks.systemInformation);
      return false;
    case 'M':
      throw Enter{Place::MessageMenu};
    case 'F':
      throw Enter{Place::FileMenu};
    case 'O':
      throw Enter{Place::DoorMenu};
    case 'P':
      throw Enter{Place::Bulletins};
    case 'A':
      throw Enter{Place::AutoMessageMenu};
    case 'B':
      throw Enter{Place::BbsList};
    case 'U':
      throw Enter{Place::UserList};
    case '*':
      // A level raised during the call (F8, the user editor) is no proof of being the sysop.
      if (!node.call.systemPasswordGiven) {
        ClearScreen(node);
        AskSystemPassword(node, kMenuPasswordRow);
      }
      throw Enter{Place::SysopMenu};
    default:
      return false;
  }
}

}  // namespace

void MainMenu(Node& node) {
  for (;;) {
    EnterMenuState(node);
    char key = ReadCommandKey(node);
    std::string word = CommandWord(key);
    if (key == '*' && node.call.securityLevel < kSysopLevel) word.clear();
    if (word.empty()) {
      LineEnd(node);
      continue;
    }
    PrintPlain(node, word);
    if (!RunCommand(node, key)) LineEnd(node);
  }
}

}  // namespace tolvan
