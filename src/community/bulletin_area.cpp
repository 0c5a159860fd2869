/*
 * Runs the bulletin prompt as an endless loop: each pass reads one key and acts on it, and a digit
 * from 1 to 9 starts a bulletin selection. Any other unknown key just brings the prompt back. Q is
 * the way out here, by throwing the main menu as the next place after clearing the flag that the
 * list screen and the prompt both set.
 */
#include <string>

#include "community/bulletins.h"
#include "console/console.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kSysopLevel = 99;

void ListScreen(Node& node) {
  node.call.inBulletins = true;
  node.WriteLog("[-] Listed Bulletin Selections [-]");
  ShowScreen(node, "BULLMENU");
}

char ReadPromptKey(Node& node) {
  node.call.inBulletins = true;
  LineEnd(node);
  PromptKey(node, "|7[|6Bulletin Area|7][|1Selection (A/D/Q/?/#)|7] |1");
  node.call.noLineEnd = false;
  const std::string& key = node.call.lastKey;
  // A key that arrives as several characters, or as none, becomes '\0', which matches no case and
  // is ignored.
  return key.size() == 1 ? key[0] : '\0';
}

// The digit was typed; a second key makes a two-character selection. Empty when the caller
// took the digit back.
std::string ReadSelection(Node& node, char first) {
  node.call.noLineEnd = true;
  PrintPlain(node, std::string(1, first));
  ReadKey(node);
  const std::string key = node.call.lastKey;
  std::string selection(1, first);
  if (key == std::string(1, keys::kBackspace)) {
    node.call.noLineEnd = false;
    return "";
  }
  // Enter or space ends a one-digit selection: 1 then Enter gives "1", while 1 then 2 gives "12"
  // at once.
  if (key != "\r" && key != " ") {
    PrintPlain(node, key);
    selection += key;
  }
  LineEnd(node);
  return selection;
}

bool IsSysop(const Node& node) {
  return node.call.securityLevel >= kSysopLevel;
}

}  // namespace

void BulletinArea(Node& node) {
  ListScreen(node);
  for (;;) {
    const char key = ReadPromptKey(node);
    switch (key) {
      case '?':
        PrintPlain(node, "List Bulletins");
        ListScreen(node);
        break;
      case 'A':
      case 'a':
        PrintPlain(node, "Add Bulletin");
        // The label is printed for every caller, but the level decides whether anything follows.
        if (IsSysop(node)) SysopAddBulletin(node);
        break;
      case 'D':
      case 'd':
        PrintPlain(node, "Del Bulletin");
        if (IsSysop(node)) SysopDeleteBulletin(node);
        break;
      case 'Q':
      case 'q':
        PrintPlain(node, "Quit");
        node.call.inBulletins = false;
        throw Enter{Place::MainMenu};
      default:
        if (key >= '1' && key <= '9') {
          const std::string selection = ReadSelection(node, key);
          if (!selection.empty()) ShowBulletin(node, selection);
        }
        break;
    }
  }
}

}  // namespace tolvan
