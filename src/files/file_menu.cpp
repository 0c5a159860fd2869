/*
 * Keeps a caller at a one-key prompt until a command leads elsewhere. A pass resets the menu
 * state, draws the prompt and reads a key; a known key is echoed as its word and dispatched. A
 * command that returns brings the prompt up again, while one that throws Enter moves the call to
 * another place. The area number doubles as the sign of being in the section: zero makes the next
 * entry set the section up anew.
 */
#include "files/file_menu.h"

#include <cctype>

#include "files/area_choice.h"
#include "files/downloads.h"
#include "files/file_listing.h"
#include "files/uploads.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "os/files.h"
#include "users/log_off.h"

namespace tolvan {

namespace {

// Compared for equality, not as a minimum.
constexpr int kSysopLevel = 99;

// Runs before every prompt, not once on entry, so a flag that a command left set, such as
// newScanning, does not carry over into the next one.
void EnterMenuState(Node& node) {
  CallState& call = node.call;
  call.activity = "File Menu";
  call.inFileMenu = true;
  call.inMainMenu = false;
  call.inMessageMenu = false;
  call.currentArea.newScanning = false;
}

void Prompt(Node& node) {
  CallState& call = node.call;
  const CurrentArea& current = call.currentArea;
  LineEnd(node);
  call.noLineEnd = true;
  SetColour(node, "32");
  PrintPlain(node, "[");
  PrintPlain(node, current.fileCountText + " Files ]");
  SetColour(node, "35");
  PrintPlain(node, " <");
  SetColour(node, "36");
  PrintCoded(node, current.area.name);
  SetColour(node, "35");
  // The prompt takes two lines: the flag is dropped for ">" alone, which ends the first.
  call.noLineEnd = false;
  PrintPlain(node, ">");
  call.noLineEnd = true;
  SetColour(node, "34");
  PrintPlain(node, "(");
  SetColour(node, "37");
  PrintPlain(node, NumberText(call.minutesLeft) + " Left ");
  SetColour(node, "34");
  PrintPlain(node, ")");
  PrintPlain(node, "[");
  SetColour(node, "37");
  PrintPlain(node, "File Menu/?=Help");
  SetColour(node, "34");
  PrintPlain(node, "] ");
}

struct Command {
  char key;
  const char* word;
};
constexpr Command kCommands[] = {
    {'Q', "Quit"},          {'C', "Chat"},         {'U', "Upload"},       {'Y', "Your Stats"},
    {'L', "List Files"},    {'D', "Download"},     {'A', "Area Change"},  {'G', "GoodBye"},
    {'N', "NewScan Files"}, {'M', "Message Area"}, {'V', "View Archive"}, {'*', "Add Files"},
    {'?', "Menu"},          {'[', "Down Area"},    {']', "Up Area"},      {'S', "Search Files"},
};

// Null means the key does nothing here. The sysop check for '*' is made in this lookup; RunCommand
// has none of its own, so it must be called only with keys that got a word.
const char* CommandWord(Node& node, char key) {
  if (key == '*' && node.call.securityLevel != kSysopLevel) return nullptr;
  for (const Command& c : kCommands)
    if (c.key == key) return c.word;
  return nullptr;
}

void RunCommand(Node& node, char key) {
  switch (key) {
    case 'Q':
      // Zero makes FileMenu call EnterFileSection when the caller comes back.
      node.call.currentArea.areaNumber = 0;
      LineEnd(node);
      throw Enter{Place::MainMenu};
    case 'C':
      node.Run(node.hooks.page);
      return;
    case 'U':
      StartUpload(node);
      return;
    case 'Y':
      ShowTransferStats(node);
      LineEnd(node);
      return;
    case 'L':
      ListFiles(node);
      return;
    case 'D':
      StartDownload(node);
      return;
    case 'A':
      ChangeArea(node);
      return;
    case 'G':
      LogOff(node);
      return;
    case 'N':
      NewScanFiles(node);
      return;
    case 'M':
      // Leaving the section: coming back through the message menu starts at area 1.
      node.call.currentArea.areaNumber = 0;
      throw Enter{Place::MessageMenu};
    case 'V':
      ViewArchive(node);
      return;
    case '*':
      AddResidentFiles(node);
      return;
    case '?':
      ShowScreen(node, "FILEMENU");
      return;
    case '[':
      AreaDown(node);
      LineEnd(node);
      return;
    case ']':
      AreaUp(node);
      LineEnd(node);
      return;
    case 'S':
      SearchFiles(node);
      return;
    default:
      return;
  }
}

}  // namespace

// The loop has no way out but an exception. A page prompt that throws Enter{FileMenu} leaves the
// area number alone, so the caller comes back to the same area.
void FileMenu(Node& node) {
  if (node.call.currentArea.areaNumber == 0) {
    node.call.inFileMenu = true;
    EnterFileSection(node);
  }
  for (;;) {
    EnterMenuState(node);
    PromptKey(node, Prompt);
    node.call.noLineEnd = false;
    SetColour(node, "36");
    const std::string& typed = node.call.lastKey;
    // Anything but a single character becomes '\0', which no command uses. The cast is needed
    // because toupper is undefined for negative char values.
    char key = typed.size() == 1
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])))
                   : '\0';
    const char* word = CommandWord(node, key);
    if (word == nullptr) {
      LineEnd(node);
      continue;
    }
    PrintPlain(node, word);
    RunCommand(node, key);
  }
}

}  // namespace tolvan
