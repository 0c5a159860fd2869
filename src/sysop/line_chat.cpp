// The line chat: both sides type into one running text, the caller in green, the sysop in
// cyan.
#include "io/output.h"
#include "sysop/chat_session.h"

namespace tolvan {

namespace {

// A colour typed as a code lasts until the next character of either side.
void SideColour(Node& node, bool sysopSide) {
  std::string& current = node.call.chat.lineColour;
  const char* wanted = sysopSide ? "36" : "32";
  if (current == wanted) return;
  SetColour(node, wanted);
  current = wanted;
}

}  // namespace

bool RunLineChat(Node& node, CallerKeyFilter& filter) {
  CallState& call = node.call;
  ChatState& chat = call.chat;
  const bool ansiAtStart = call.ansi;
  chat.lineColour.clear();
  for (;;) {
    const ChatKey key = NextChatKey(node, filter);
    chat.chatSide = key.local;
    const ChatAction action = TranslateChatKey(node, filter, key, false);
    switch (action.kind) {
      case ChatAction::End:
        return true;
      case ChatAction::Drop:
      case ChatAction::ToLineChat:
        continue;
      case ChatAction::Backspace:
        BackspaceStep(node, chat.chatLine);
        continue;
      case ChatAction::Enter:
        SideColour(node, chat.chatSide);
        EchoEnter(node);
        chat.chatLine.clear();
        continue;
      case ChatAction::Text:
        break;
    }
    if (call.codeNoEcho) {
      chat.lineColour.clear();
    } else {
      SideColour(node, chat.chatSide);
    }
    chat.chatLine += action.text;
    if (call.codeNoEcho) {
      call.codeNoEcho = false;
      continue;
    }
    EchoChat(node, action.text);
    if (node.screen().Column() < WrapColumn(node)) continue;
    WordWrap(node, chat.chatLine, nullptr);
    if (call.ansi && !ansiAtStart) return false;
  }
}

}  // namespace tolvan
