#include "menu/main_menu.h"

#include <cctype>

#include "community/todays_callers.h"
#include "community/whos_online.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "users/logon.h"

namespace tolvan {

namespace {

constexpr int kSysopLevel = 99;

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

char ReadCommandKey(Node& node) {
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, node.special.Text(17));
  ReadKey(node);
  node.call.noLineEnd = false;
  SetColour(node, "36");
  const std::string& key = node.call.lastKey;
  return key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))
                         : '\0';
}

// The word a command echoes before it runs; empty for keys that are no command here.
const char* CommandWord(char key) {
  switch (key) {
    case '?': return "Menu";
    case 'C': return "Chat";
    case 'G': return "GoodBye";
    case 'M': return "Message";
    case 'E': return "Email";
    case 'Y': return "Your Stats";
    case 'S': return "System Stats";
    case 'D': return "Defaults";
    case 'N': return "Note To SysOp";
    case 'F': return "File Area";
    case 'B': return "BBS List";
    case 'A': return "Auto Message";
    case 'U': return "User List";
    case 'I': return "Information";
    case 'O': return "Online Doors";
    case 'P': return "Bulletin Area";
    case 'L': return "List Callers";
    case 'W': return "Who's Online";
    case '*': return "SysOp Menu";
    default: return "";
  }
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
    default:
      // The features behind the remaining keys are not part of this board yet.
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
