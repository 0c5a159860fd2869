/*
 * Carries one-line messages between callers by way of inbox files. The dialog turns a node number
 * into the name in that node's file, and sending turns the name into a user number, which picks
 * the inbox. On the other side the prompt hook empties the inbox of its own caller, prints what it
 * held and draws the prompt again. Sender and receiver share nothing but the file and its lock.
 */
#include "community/node_messages.h"

#include "text/caller_text.h"
#include "community/whos_online.h"
#include "data/user_files.h"
#include "io/input.h"
#include "io/output.h"
#include "node/node_files.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kMessageLength = 70;

// The addressee's own inbox, so that a message waits for them, not for their node: one that
// comes as they log off is there at their next call, on whichever node.
std::string InboxPath(const Node& node, int userNumber) {
  return TalkFolder(node) + "/user" + std::to_string(userNumber) + ".msg";
}

bool Digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The number typed, without leading zeros ("02" is node 2).
std::string NodeNumberOf(const std::string& typed) {
  // "02" becomes "2" and "00" becomes "0", so the result can be compared with the node's own
  // number.
  const size_t first = typed.find_first_not_of('0');
  return first == std::string::npos ? "0" : typed.substr(first);
}

// The name of the caller on node `nodeId`; empty when that node has no caller.
std::string CallerOn(const Node& node, const std::string& nodeId) {
  // The first line of a node's file is taken as its caller's name; a missing or empty file counts
  // as no caller.
  auto reader = LineReader::TryOpen(NodeFilePath(node, nodeId));
  std::string name;
  if (!reader || !reader->Next(name)) return "";
  return name;
}

}  // namespace

std::string TalkFolder(const Node& node) {
  return node.HomePath("talk");
}

bool SendNodeMessage(const Node& node, const std::string& toName, const std::string& text) {
  const std::optional<FoundUser> to = FindListedUser(node, toName);
  if (!to) return false;
  MakePrivateDirectory(TalkFolder(node));
  const std::string shown = "|6[Message From |3" + CleanCallerText(node.user.userName) +
                            "|6 On Node " + node.NodeId() + "]|7 " + CleanCallerText(text);
  const std::string path = InboxPath(node, to->number);
  // The same lock is held while an inbox is read and removed. Without it, a message appended
  // between those two steps would be deleted unread.
  FileLock lock(path);
  AppendRecord(path, shown + "\r\n");
  return true;
}

std::vector<std::string> TakeNodeMessages(const Node& node) {
  // Without a user number there is no inbox to look in.
  if (node.call.userNumber <= 0) return {};
  const std::string path = InboxPath(node, node.call.userNumber);
  // Spares the lock when nothing waits. A message that comes just after this look stays for the
  // next one.
  if (!FileExists(path)) return {};
  std::vector<std::string> records;
  {
    FileLock lock(path);
    auto reader = LineReader::TryOpen(path);
    if (reader) records = reader->RemainingLines();
    RemoveFile(path);
  }
  std::vector<std::string> messages;
  // Cleaned again on the way out, so the screen does not depend on what wrote the file.
  for (const std::string& record : records) messages.push_back(CleanCallerText(record));
  return messages;
}

void ShowNodeMessages(Node& node) {
  CallState& call = node.call;
  // Until the user is loaded the inbox stays untouched, as taking the messages removes them.
  if (!call.userLoaded) return;
  const std::vector<std::string> messages = TakeNodeMessages(node);
  if (messages.empty()) return;
  call.atPrompt = false;  // the prompt printed again below must not show them twice
  call.noLineEnd = false;
  PrintPlain(node, "");
  for (const std::string& message : messages) PrintCoded(node, message);
  if (call.drawPrompt) call.drawPrompt(node);
  call.atPrompt = true;
}

void SendNodeMessageDialog(Node& node) {
  CallState& call = node.call;
  WhosOnline(node);
  call.noLineEnd = true;
  PrintCoded(node, "|5Send A Message To Node # |6");
  call.inputMaxLength = 3;
  ReadLine(node);
  call.noLineEnd = false;
  if (call.lineBuffer.empty()) return;
  const std::string toNode = NodeNumberOf(call.lineBuffer);
  // Anything but digits gives no name and so ends in the same refusal as an empty node; the text
  // never reaches a file path.
  const std::string toName = Digits(call.lineBuffer) ? CallerOn(node, toNode) : "";
  if (toName.empty() || toNode == node.NodeId()) {
    PrintCoded(node, "|4There Is No Other Caller On That Node.");
    return;
  }
  call.noLineEnd = true;
  PrintCoded(node, "|5Message For |3" + CleanCallerText(toName) + "|5: |6");
  call.inputMaxLength = kMessageLength;
  ReadLine(node);
  call.noLineEnd = false;
  if (call.lineBuffer.empty()) {
    PrintCoded(node, "|4Nothing Sent.");
    return;
  }
  // The name is looked up among the listed users only now, so a caller shown on a node can still
  // turn out to have no inbox.
  if (!SendNodeMessage(node, toName, call.lineBuffer)) {
    PrintCoded(node, "|4There Is No Other Caller On That Node.");
    return;
  }
  node.WriteLog("[" + node.user.userName + "] Sent A Message To Node " + toNode);
  PrintCoded(node, "|3Message Sent To Node " + toNode + ".");
}

}  // namespace tolvan
