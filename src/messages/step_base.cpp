/*
 * Moves the caller to the nearest higher or lower base number that their security level may enter,
 * and loads its message count. pastLastBase is set when a step up runs out of bases and cleared by
 * other steps.
 */
#include "data/base_list.h"
#include "io/output.h"
#include "messages/message_menu.h"
#include "messages/message_store.h"

namespace tolvan {

void SelectBase(Node& node, const MessageBase& base) {
  MessageState& m = node.call.messages;
  m.currentBase = base;
  m.currentBaseNumber = BaseNumberOf(base);
  LoadMessageCount(node);
}

void StepBaseUp(Node& node) {
  MessageState& m = node.call.messages;
  auto bases = ReadBaseList(node).value_or(std::vector<MessageBase>{});
  // The first number without a base ends the search: with bases 1, 2 and 4, a step up from 2 stops
  // at 3.
  for (int candidate = m.currentBaseNumber + 1;; ++candidate) {
    const MessageBase* found = nullptr;
    for (const MessageBase& base : bases)
      if (BaseNumberOf(base) == candidate) {
        found = &base;
        break;
      }
    if (!found) {
      LineEnd(node);
      PrintCoded(node, "|6[|4Highest Base!|6]");
      m.pastLastBase = true;
      return;
    }
    m.pastLastBase = false;
    if (MayEnter(node.call.securityLevel, *found)) {
      SelectBase(node, *found);
      return;
    }
  }
}

void StepBaseDown(Node& node) {
  MessageState& m = node.call.messages;
  m.pastLastBase = false;
  if (m.currentBaseNumber <= 1) {
    LineEnd(node);
    PrintCoded(node, "|6[|4Lowest Base!|6]");
    return;
  }
  // Downwards, a missing number is passed over like a base the caller may not enter.
  for (int candidate = m.currentBaseNumber - 1; candidate >= 1; --candidate) {
    auto base = FindMessageBase(node, candidate);
    if (base && MayEnter(node.call.securityLevel, *base)) {
      SelectBase(node, *base);
      return;
    }
  }
  LineEnd(node);
  PrintCoded(node, "|6[|4Lowest Base!|6]");
}

}  // namespace tolvan
