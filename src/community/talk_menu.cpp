/*
 * Runs the talk menu as a loop that prompts for a key, echoes the choice as a word and carries it
 * out. The other choices come back to the prompt, and Q is the only key that returns to the
 * caller.
 */
#include "community/talk_menu.h"

#include "community/chat_room.h"
#include "community/node_messages.h"
#include "community/whos_online.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {
constexpr const char* kPrompt = "|7[|1Talk|7][|6R)oom M)essage W)ho's Online Q)uit|7] |1";
}  // namespace

void TalkMenu(Node& node) {
  CallState& call = node.call;
  for (;;) {
    // Set on every turn, because ChatRoom leaves its own activity text behind.
    call.activity = "Talk Menu";
    call.noLineEnd = false;
    PrintPlain(node, "");
    PromptKey(node, kPrompt);
    call.noLineEnd = false;
    switch (UpperKey(call.lastKey)) {
      case 'R':
        PrintPlain(node, "Room");
        ChatRoom(node);
        break;
      case 'M':
        PrintPlain(node, "Message");
        SendNodeMessageDialog(node);
        break;
      case 'W':
        PrintPlain(node, "Who's Online");
        WhosOnline(node);
        break;
      case 'Q':
        PrintPlain(node, "Quit");
        return;
      default:
        PrintPlain(node, "");
        break;
    }
  }
}

}  // namespace tolvan
