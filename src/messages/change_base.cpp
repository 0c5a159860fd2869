/*
 * Shows the message bases open to the caller in a framed list and lets one be picked by number.
 * ChangeBase draws the list, then prompts until it has an answer: "?" draws the list again, and an
 * unknown or closed base asks again. It leaves in two ways, by returning when Enter keeps the
 * current base, or by throwing Enter to the message menu once SelectBase has switched.
 */
#include "data/base_list.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/message_menu.h"

namespace tolvan {

namespace {

const std::string kBar(42, '\xc4');
const std::string kNumberBar(5, '\xc4');

void ShowBaseList(Node& node) {
  node.WriteLog("-=- Changing Message Area -=-");
  ClearScreen(node);
  SetColour(node, "37");
  LineEnd(node);
  PrintCoded(node, "\xda" + kNumberBar + "\xc2" + kBar + "\xbf");
  PrintCoded(node, "\xb3  #  \xb3 Base Name" + std::string(32, ' ') + "\xb3");
  PrintCoded(node, "\xc3" + kNumberBar + "\xc5" + kBar + "\xb4");
  // A list that cannot be read shows as an empty frame.
  for (const MessageBase& base : ReadBaseList(node).value_or(std::vector<MessageBase>{})) {
    if (!MayEnter(node.call.securityLevel, base)) continue;
    node.call.noLineEnd = true;
    PrintCoded(node, "\xb3 ");
    SetColour(node, "35");
    PrintPlain(node, base.baseNumber);
    PadToColumn(node, 7);
    SetColour(node, "37");
    PrintCoded(node, "\xb3 ");
    SetColour(node, "36");
    PrintCoded(node, base.baseName);
    if (node.call.ansi)
      MoveCursor(node, node.screen().Row(), 50);
    else
      PadToColumn(node, 50);
    SetColour(node, "37");
    node.call.noLineEnd = false;
    PrintCoded(node, "\xb3");
  }
  PrintCoded(node, "\xc0" + kNumberBar + "\xc1" + kBar + "\xd9");
}

}  // namespace

void ChangeBase(Node& node) {
  ShowBaseList(node);
  // The base last looked up at this prompt decides what Enter does.
  MessageBase lookedUp = node.call.messages.currentBase;
  for (;;) {
    SetColour(node, "32");
    node.call.noLineEnd = true;
    PrintPlain(node, "Base #[?]: ");
    node.call.noLineEnd = false;
    SetColour(node, "37");
    node.call.inputMaxLength = 3;
    ReadLine(node);
    std::string typed = node.call.lineBuffer;
    if (typed.empty()) {
      // Enter after looking up a closed base does not leave: type 5 where base 5 is closed, then
      // Enter, and base 1 is tried.
      if (MayEnter(node.call.securityLevel, lookedUp)) return;
      typed = "1";
    }
    if (typed == "?") {
      ShowBaseList(node);
      continue;
    }
    auto base = FindMessageBase(node, typed);
    if (!base) continue;
    lookedUp = *base;
    if (!MayEnter(node.call.securityLevel, *base)) continue;
    SelectBase(node, *base);
    node.WriteLog("-)(- Changed To " + base->baseName + " -)(-");
    throw Enter{Place::MessageMenu};
  }
}

}  // namespace tolvan
