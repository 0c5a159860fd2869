/*
 * Runs a chat from its entry in the log to its exit. ChatMode marks the chat active, picks the
 * first form by the caller's ANSI setting and alternates between split and line chat until one
 * reports the end; EndChat then resets the chat state.
 */
#include "sysop/chat.h"

#include "io/output.h"
#include "sysop/chat_session.h"
#include "sysop/local_input.h"

namespace tolvan {

namespace {

const std::string kRule(8, '\xc4');

// Marks the chat as running for as long as it runs, however it ends.
class RunningChat {
 public:
  explicit RunningChat(ChatState& chat) : chat_(chat) { chat_.active = true; }
  ~RunningChat() { chat_.active = false; }
  RunningChat(const RunningChat&) = delete;
  RunningChat& operator=(const RunningChat&) = delete;

 private:
  ChatState& chat_;
};

std::string Stamp(Node& node) {
  return node.clock.TimeText() + "/" + node.clock.DateText();
}

void StartLineChat(Node& node) {
  SetColour(node, "33");
  node.call.noLineEnd = false;
  SendToCaller(node, "\a");
  LineEnd(node);
  LineEnd(node);
  PrintCoded(node, node.special.Text(3));
  LineEnd(node);
  SetColour(node, "36");
  SendToCaller(node, "\a");
}

void EndChat(Node& node) {
  CallState& call = node.call;
  node.WriteLog("[" + kRule + "( Chat Mode Exited  At " + Stamp(node) + " )" + kRule + "]");
  if (call.ansi) ClearScreen(node);
  SetColour(node, "33");
  call.noLineEnd = false;
  call.chat.callerHalfStarted = false;
  call.chat.screenDrawn = false;
  call.chat.greeted = false;
  LineEnd(node);
  PrintCoded(node, node.special.Text(4));
}

}  // namespace

void ChatMode(Node& node) {
  CallState& call = node.call;
  // Must come before RunningChat is built, whose destructor would otherwise clear the flag of the
  // chat already running.
  if (call.chat.active) return;
  RunningChat running(call.chat);
  SavedInput input(node);
  call.activity = "Chat Mode";
  call.pageCount = 0;
  call.chatRequested = false;
  node.WriteLog("[" + kRule + "( Chat Mode Entered At " + Stamp(node) + " )" + kRule + "]");
  // Shared by both forms, so an escape sequence half read when the form changes is still
  // swallowed.
  CallerKeyFilter filter;
  bool split = call.ansi;
  if (!split) StartLineChat(node);
  // A form returns false to change to the other. Only a chat that begins split passes first as
  // true; a split screen reached from line chat gets false.
  for (bool first = true;; first = false) {
    const bool ended = split ? RunSplitChat(node, filter, first) : RunLineChat(node, filter);
    if (ended) break;
    split = !split;
  }
  EndChat(node);
}

}  // namespace tolvan
