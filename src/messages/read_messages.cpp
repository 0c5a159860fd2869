// The read loop: one message at a time from the open base, the read prompt, the reply and
// the skip to a message number.
#include <algorithm>
#include <string>

#include "data/base_files.h"
#include "editors/compose.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/posting.h"
#include "messages/reader.h"
#include "messages/reader_session.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kSkipDigits = 4;  // the narrowest field, so "0012" still reaches message 12

enum class Choice { Quit, Reply, Next, Skip };

// A record the reader cannot use ends the base; the sysop finds it in the node log.
void NoteDamage(ReaderSession& s) {
  if (s.damageLogged || !s.view.DamagedAt()) return;
  s.damageLogged = true;
  s.node.WriteLog("[!] Damaged Message Record In " + s.node.call.messages.currentBase.fileStem +
                  ".dat At Byte " + std::to_string(*s.view.DamagedAt()) + " [!]");
}

// Another node may post while the caller reads: the count shown follows the open base
// once it holds more records than the index said at entry.
void FollowTheBase(ReaderSession& s) {
  MessageState& m = s.node.call.messages;
  const int records = static_cast<int>(s.view.Count());
  if (records <= m.messageCount) return;
  m.messageCount = records;
  m.messageCountText = NumberText(records);
}

[[noreturn]] void ToMessageMenu(Node& node) {
  node.call.inMessageMenu = true;
  throw Enter{Place::MessageMenu};
}

// Clears the screen after the last message; outside a new-scan says so and enters the menu.
ReadEnd EndOfMessages(ReaderSession& s) {
  Node& node = s.node;
  ClearScreen(node);
  LineEnd(node);
  if (node.call.messages.newScanActive) return ReadEnd::EndOfBase;
  PrintCoded(node, "|6[|4End Of Messages!|6]");
  ToMessageMenu(node);
}

Choice AskChoice(ReaderSession& s) {
  Node& node = s.node;
  for (;;) {
    ShowReadPrompt(s);
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    if (key == "q" || key == "Q") {
      PrintPlain(node, "Quit");
      return Choice::Quit;
    }
    if (key == "r" || key == "R") {
      PrintPlain(node, "Reply");
      return Choice::Reply;
    }
    if (key == "n" || key == "N" || key == "\r") {
      PrintPlain(node, "Next Msg");
      return Choice::Next;
    }
    if (key == "s" || key == "S") {
      PrintPlain(node, "Skip");
      return Choice::Skip;
    }
  }
}

void Show(ReaderSession& s, const MessageRecord& record) {
  ShownMessage& shown = s.shown;
  shown.numberLine = record.numberLine;
  shown.from = record.from;
  shown.to = record.to;
  shown.title = record.title;
  shown.date = record.date;
  shown.time = record.time;
  ShowHeader(s);
  ShowText(s, record.text);
}

void Reply(ReaderSession& s) {
  Node& node = s.node;
  MessageState& m = node.call.messages;
  const ShownMessage& shown = s.shown;
  m.composeText = "|3" + node.config.replyTag + " [Reply To] |1" + shown.title + " |3[By] |1" +
                  shown.from + "\r\n|6";
  ClearScreen(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Quote Previous Msg Into Your Reply? [|6Y|5/n] |1");
  if (ReadYesNo(node, true)) {
    bool hasQuoteBox = shown.hasQuoteBox;
    QuoteIntoReply(node, shown.rawText, hasQuoteBox);
  } else {
    m.composeText += "\r\n";
  }
  node.call.noLineEnd = false;
  m.composeTo = shown.from;
  PostMessage(node);
  m.composeText.clear();
}

// The skip field takes as many digits as the base's count has, so every message of a big
// base can be reached.
int SkipDigits(const ReaderSession& s) {
  const int indexed = std::max(s.node.call.messages.messageCount, 0);
  const size_t count = std::max(s.view.Count(), static_cast<size_t>(indexed));
  return std::max(kSkipDigits, static_cast<int>(std::to_string(count).size()));
}

// The "Skip To Msg #" prompt. Returns the record to show next: its index, the count for the
// end of the base, or nothing for the first message afresh.
std::optional<size_t> AskSkip(ReaderSession& s) {
  Node& node = s.node;
  const MessageState& m = node.call.messages;
  s.layoutDrawn = false;
  LineEnd(node);
  SetColour(node, "34");
  PrintCoded(node, m.currentBase.baseName + " Msgs Are |6[|71 |6-|7" + m.messageCountText + "|6]");
  SetColour(node, "36");
  node.call.noLineEnd = true;
  PrintPlain(node, "Skip To Msg #");
  node.call.noLineEnd = false;
  SetColour(node, "33");
  node.call.inputMaxLength = SkipDigits(s);
  ReadLine(node);
  const std::string typed = node.call.lineBuffer;
  if (typed == "1") return std::nullopt;
  double n = ParseNumber(typed);
  SetColour(node, "32");
  node.call.noLineEnd = true;
  PrintPlain(node, "Scanning.. ");
  node.call.noLineEnd = false;
  s.view.Refresh();
  NoteDamage(s);
  FollowTheBase(s);
  if (n >= 1 && n <= static_cast<double>(s.view.Count()) + 1) return static_cast<size_t>(n) - 1;
  SetColour(node, "34");
  PrintCoded(node, " |7[|6No Match! Going To #1|7]");
  PausePrompt(node);
  return std::nullopt;
}

}  // namespace

ReaderSession::ReaderSession(Node& node)
    : node(node), view(PathsFor(node, node.call.messages.currentBase).messages) {}

ReadEnd ReadFrom(ReaderSession& s, size_t first, std::optional<std::string> skipTarget) {
  Node& node = s.node;
  MessageState& m = node.call.messages;
  size_t next = first;
  for (;;) {
    if (!s.view.Refresh()) return EndOfMessages(s);
    NoteDamage(s);
    FollowTheBase(s);
    if (skipTarget) {
      node.call.noLineEnd = true;
      PrintCoded(node, "|3");
      node.call.noLineEnd = false;
      while (next < s.view.Count() && s.view.Record(next).numberLine != *skipTarget) ++next;
      skipTarget.reset();
    }
    if (next >= s.view.Count()) return EndOfMessages(s);
    Show(s, s.view.Record(next));
    switch (AskChoice(s)) {
      case Choice::Quit:
        LineEnd(node);
        if (m.newScanActive) ToMessageMenu(node);
        m.composeText.clear();
        return ReadEnd::Quit;
      case Choice::Reply:
        Reply(s);
        skipTarget = s.shown.numberLine;
        s.layoutDrawn = false;
        next = 0;
        break;
      case Choice::Next:
        ClearTextWindow(s);
        ++next;
        break;
      case Choice::Skip:
        if (auto target = AskSkip(s)) {
          next = *target;
        } else {
          s.layoutDrawn = false;
          next = 0;
        }
        break;
    }
  }
}

void ReadMessages(Node& node) {
  ReaderSession session(node);
  ReadFrom(session, 0, std::nullopt);
}

}  // namespace tolvan
