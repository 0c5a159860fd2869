#include "community/chat_room.h"

#include "text/caller_text.h"
#include "community/node_messages.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"
#include "io/sysop_keys.h"
#include "os/file_tail.h"
#include "os/files.h"

namespace tolvan {

namespace {

// What the caller may type on one line after the prompt: 72 columns of 80, or 38 of 40.
constexpr size_t kLineLength = 70;
constexpr size_t kNarrowLineLength = 36;
constexpr size_t kMostRead = 64 * 1024;  // room text taken in one look
constexpr const char* kPrompt = "|2> |7";
constexpr int kPromptWidth = 2;

std::string RoomPath(const Node& node) {
  return TalkFolder(node) + "/room.txt";
}

struct Room {
  Node& node;
  int64_t offset = 0;
  std::string typed;
  int64_t lastKeyMs = 0;
};

void ShowPrompt(Room& room) {
  room.node.call.noLineEnd = true;
  PrintCoded(room.node, kPrompt);
  PrintPlain(room.node, room.typed);
}

// Lines that came in meanwhile take the place of the prompt, which follows them with what
// the caller has typed so far.
void ShowNewLines(Room& room) {
  const std::vector<std::string> lines = RoomLinesFrom(room.node, room.offset);
  if (lines.empty()) return;
  for (size_t i = 0; i < room.typed.size() + kPromptWidth; ++i) EraseBack(room.node);
  room.node.call.noLineEnd = false;
  for (const std::string& line : lines) PrintCoded(room.node, line);
  ShowPrompt(room);
}

size_t LineLength(const Node& node) {
  return node.user.screenSize == "40" ? kNarrowLineLength : kLineLength;
}

void EraseTyped(Room& room) {
  for (size_t i = 0; i < room.typed.size() + kPromptWidth; ++i) EraseBack(room.node);
}

// `text` goes to the room; the prompt starts again with `rest` typed.
void Say(Room& room, std::string text, std::string rest) {
  Node& node = room.node;
  EraseTyped(room);
  room.typed = std::move(rest);
  if (!text.empty())
    SayInRoom(node, "|3" + CleanCallerText(node.user.userName) + "|7: " + CleanCallerText(text));
  ShowPrompt(room);
}

// A key typed past the end of the line: the line goes to the room up to its last space and
// the word being typed begins the next one, as the line editor wraps. A word as long as the
// line goes whole.
void Wrap(Room& room, char c) {
  const std::string typed = room.typed;
  const size_t space = typed.rfind(' ');
  if (c == ' ')
    Say(room, typed, "");
  else if (space == std::string::npos)
    Say(room, typed, std::string(1, c));
  else
    Say(room, typed.substr(0, space), typed.substr(space + 1) + c);
}

// One key of the caller; false when the caller leaves the room.
bool TakeKey(Room& room, const std::string& key) {
  Node& node = room.node;
  if (key.size() != 1) return true;
  const char c = key[0];
  if (c == keys::kEnter) {
    if (room.typed == "/q" || room.typed == "/Q") {
      EraseTyped(room);
      return false;
    }
    Say(room, room.typed, "");
  } else if (c == keys::kBackspace) {
    if (room.typed.empty()) return true;
    room.typed.pop_back();
    EraseBack(node);
  } else if (static_cast<unsigned char>(c) >= 32 && c != 127) {
    if (room.typed.size() >= LineLength(node)) {
      Wrap(room, c);
      return true;
    }
    room.typed += c;
    node.call.noLineEnd = true;
    PrintPlain(node, std::string(1, c));
  }
  return true;
}

// Waits for a key or for new lines, watching the carrier, the time limit and the caller's
// silence as every input does.
void Wait(Room& room) {
  Node& node = room.node;
  CheckCarrier(node);
  if (node.call.timeLimitOn) node.Run(node.hooks.checkTimeLimit);
  if (node.clock.NowMs() - room.lastKeyMs >= int64_t{node.settings.inactivitySeconds} * 1000)
    TerminateCall(node);
  node.console.Refresh();
  node.line.Wait(node.settings.pollMs, node.console.InputFd());
}

}  // namespace

void SayInRoom(const Node& node, const std::string& line) {
  MakePrivateDirectory(TalkFolder(node));
  AppendRecord(RoomPath(node), CleanCallerText(line) + "\r\n");
}

std::vector<std::string> RoomLinesFrom(const Node& node, int64_t& offset) {
  const int64_t length = FileLength(RoomPath(node));
  if (length < offset) offset = 0;  // the sysop emptied it
  if (length <= offset) return {};
  // A caller who is far behind gets the latest lines only.
  offset = std::max<int64_t>(offset, length - static_cast<int64_t>(kMostRead));
  std::string text = ReadFileFrom(RoomPath(node), offset, kMostRead);
  const size_t end = text.rfind("\r\n");
  if (end == std::string::npos) return {};  // a line still being written
  text.resize(end + 2);
  offset += static_cast<int64_t>(text.size());
  std::vector<std::string> lines;
  for (size_t at = 0, next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
    lines.push_back(CleanCallerText(text.substr(at, next - at)));
  return lines;
}

void ChatRoom(Node& node) {
  CallState& call = node.call;
  call.activity = "Chat Room";
  const std::string name = CleanCallerText(node.user.userName);
  Room room{node, std::max<int64_t>(FileLength(RoomPath(node)), 0), "", node.clock.NowMs()};
  call.noLineEnd = false;
  PrintPlain(node, "");
  PrintCoded(node, "|5[|6Chat Room|5] |7Type a line and press Enter; |6/Q|7 leaves the room.");
  SayInRoom(node, "|6*** " + name + " Joins The Room (Node " + node.NodeId() + ") ***");
  node.WriteLog("[" + node.user.userName + "] Joined The Chat Room");
  ShowPrompt(room);
  try {
    for (;;) {
      ShowNewLines(room);
      if (!KeyWaiting(node)) {
        Wait(room);
        continue;
      }
      const std::string key = PollKey(node);
      room.lastKeyMs = node.clock.NowMs();
      if (call.keyWasLocal && IsSysopKey(key)) {
        // After the sysop's chat, shell or windows the line starts again on a fresh prompt.
        if (ActOnSysopKey(node, key[0], true)) {
          room.typed.clear();
          call.noLineEnd = false;
          PrintPlain(node, "");
          ShowPrompt(room);
        }
      } else if (!TakeKey(room, key)) {
        break;
      }
    }
  } catch (...) {
    SayInRoom(node, "|6*** " + name + " Leaves The Room ***");
    throw;
  }
  SayInRoom(node, "|6*** " + name + " Leaves The Room ***");
  node.WriteLog("[" + node.user.userName + "] Left The Chat Room");
  call.noLineEnd = false;
  PrintPlain(node, "");
}

}  // namespace tolvan
