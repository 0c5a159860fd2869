#include "messages/message_menu.h"

#include "data/base_files.h"
#include "data/base_list.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/message_store.h"
#include "messages/posting.h"
#include "messages/reader.h"
#include "os/files.h"
#include "users/log_off.h"

namespace tolvan {

namespace {

[[noreturn]] void NoMessageBases(Node& node) {
  SetColour(node, "31");
  LineEnd(node);
  PrintPlain(node, "No Message Bases!");
  node.call.inMessageMenu = false;
  throw Enter{Place::MainMenu};
}

// Other nodes post meanwhile: the prompt shows the count as it is on disk now. A missing
// index leaves the count as it was (LoadMessageCount tells the caller on the next step).
void RefreshCount(Node& node) {
  MessageState& m = node.call.messages;
  if (auto count = ReadIndex(PathsFor(node, m.currentBase).index)) {
    m.messageCount = *count;
    m.messageCountText = NumberText(*count);
  }
}

void MarkMenuCurrent(Node& node) {
  CallState& call = node.call;
  call.activity = "Message Menu";
  call.messages.newScanActive = false;
  call.inMessageMenu = true;
  call.inMainMenu = false;
  call.inFileMenu = false;
}

void ShowPrompt(Node& node) {
  const MessageState& m = node.call.messages;
  LineEnd(node);
  node.call.noLineEnd = true;
  SetColour(node, "32");
  PrintPlain(node, "[" + m.messageCountText + " Msgs ]");
  SetColour(node, "35");
  PrintPlain(node, " <");
  SetColour(node, "36");
  PrintCoded(node, m.currentBase.baseName);
  SetColour(node, "35");
  // The line end is let through after the base name, so the time left and the help hint go on a
  // second line.
  node.call.noLineEnd = false;
  PrintPlain(node, ">");
  node.call.noLineEnd = true;
  SetColour(node, "34");
  PrintPlain(node, "(");
  SetColour(node, "37");
  PrintPlain(node, NumberText(node.call.minutesLeft) + " Left ");
  SetColour(node, "34");
  PrintPlain(node, ")[");
  SetColour(node, "37");
  PrintPlain(node, "Msg Menu/?=Help");
  SetColour(node, "34");
  PrintPlain(node, "] ");
  node.call.noLineEnd = false;
}

struct Command {
  char key;
  const char* word;
};
constexpr Command kCommands[] = {
    {'Q', "Quit"},         {'C', "Chat"},        {'R', "Read"},      {'P', "Post"},
    {'N', "NewScan Msgs"}, {'A', "Area Change"}, {'G', "GoodBye"},   {'E', "EchoMail"},
    {'F', "File Area"},    {'?', "Menu"},        {'[', "Down Area"}, {']', "Up Area"},
};

// Null marks a key that is no command.
const char* CommandWord(char key) {
  for (const Command& c : kCommands)
    if (c.key == key) return c.word;
  return nullptr;
}

// Runs one command; false when the menu follows at once, without the empty line.
bool RunCommand(Node& node, char key) {
  switch (key) {
    case 'Q':
      node.call.inMessageMenu = false;
      LineEnd(node);
      throw Enter{Place::MainMenu};
    case 'C':
      node.Run(node.hooks.page);
      return true;
    case 'R':
      ReadMessages(node);
      return true;
    case 'P':
      PostCommand(node);
      return true;
    case 'N':
      NewScanMessages(node);
      return true;
    case 'A':
      // Returns when the caller keeps the base; a switch throws Enter, and MessageMenuPlace
      // reopens the menu.
      ChangeBase(node);
      return true;
    case 'G':
      LogOff(node);
      return true;
    case 'E':
      node.Run(node.hooks.messageNetwork);
      return true;
    case 'F':
      // With the flag off, the next visit to Place::MessageMenu goes through EnterMessageArea and
      // starts from the first open base again.
      node.call.inMessageMenu = false;
      throw Enter{Place::FileMenu};
    case '?':
      ShowScreen(node, "MSGMENU");
      return false;
    case '[':
      StepBaseDown(node);
      return true;
    case ']':
      StepBaseUp(node);
      return true;
    default:
      return true;
  }
}

}  // namespace

void MessageMenuPlace(Node& node) {
  if (node.call.inMessageMenu && node.call.messages.currentBaseNumber > 0)
    MessageMenu(node);
  else
    EnterMessageArea(node);
}

void EnterMessageArea(Node& node) {
  node.WriteLog("-=-=-=] Entered Message Area [=-=-=-");
  MessageState& m = node.call.messages;
  auto bases = ReadBaseList(node);
  // NoMessageBases does not return, so bases holds at least one base from here on.
  if (!bases || bases->empty()) NoMessageBases(node);
  m.currentBase = bases->front();
  // Set before LoadMessageCount, which can throw Enter for the message menu when the base has no
  // index: MessageMenuPlace needs a number above 0 to open the menu instead of coming back here.
  m.currentBaseNumber = 1;
  m.pastLastBase = false;
  node.call.inMessageMenu = true;
  if (MayEnter(node.call.securityLevel, m.currentBase)) {
    LoadMessageCount(node);
  } else {
    // The search of the step up, without its "Highest Base!".
    const MessageBase* open = nullptr;
    for (const MessageBase& base : *bases)
      if (BaseNumberOf(base) > 1 && MayEnter(node.call.securityLevel, base)) {
        // Points into bases, which lives until the end of this function.
        open = &base;
        break;
      }
    if (!open) NoMessageBases(node);
    SelectBase(node, *open);
  }
  MessageMenu(node);
}

void MessageMenu(Node& node) {
  for (;;) {
    MarkMenuCurrent(node);
    RefreshCount(node);
    PromptKey(node, ShowPrompt);
    SetColour(node, "36");
    const char key = UpperKey(node.call.lastKey);
    const char* word = CommandWord(key);
    if (word) PrintPlain(node, word);
    if (!word || RunCommand(node, key)) LineEnd(node);
  }
}

}  // namespace tolvan
