// The new-scan: every base the caller may enter, each from its first message dated on or
// after the caller's last call.
#include "data/base_files.h"
#include "io/output.h"
#include "messages/message_menu.h"
#include "messages/reader.h"
#include "messages/reader_session.h"
#include "os/files.h"

namespace tolvan {

namespace {

// Goes by file order, and the reader carries on from there, so an older-dated message after the
// first new one is shown too.
std::optional<size_t> FirstNew(ReaderSession& s) {
  const UserExtension& ext = s.node.ext;
  for (size_t k = 0; k < s.view.Count(); ++k)
    if (IsNewSince(s.view.Record(k).date, ext)) return k;
  return std::nullopt;
}

std::string WithoutBlank(const std::string& text) {
  return !text.empty() && text[0] == ' ' ? text.substr(1) : text;
}

void ShowScanning(Node& node, bool indexMissing) {
  const MessageState& m = node.call.messages;
  if (indexMissing) LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|6Scanning |2[|1" + WithoutBlank(NumberText(m.currentBaseNumber)) + "|2] [|1" +
                       WithoutBlank(m.messageCountText) + " Msgs|2] [|6" + m.currentBase.baseName +
                       "|2] ");
  node.call.noLineEnd = false;
}

void ScanBase(Node& node) {
  MessageState& m = node.call.messages;
  BasePaths paths = PathsFor(node, m.currentBase);
  ShowScanning(node, !FileExists(paths.index));
  ReaderSession session(node);
  if (!FileExists(paths.messages)) {
    ClearScreen(node);
    LineEnd(node);
    return;
  }
  // Only an answer of false skips the search; otherwise FirstNew settles it record by record.
  if (LastMessageNewSince(paths.messages, ScanReference(node.ext)) != false) {
    session.view.Refresh();
    if (auto first = FirstNew(session)) {
      // Quit in the reader throws to the message menu while a new-scan is active, which ends the
      // scan with this base current; at the end of the base ReadFrom returns.
      ReadFrom(session, *first, std::nullopt);
      return;
    }
  }
  LineEnd(node);
}

}  // namespace

// Year 1995, month 3, day 7 gives 19950307, so comparing the numbers compares the dates.
int ScanReference(const UserExtension& ext) {
  return ext.scanYearValue * 10000 + ext.scanMonthValue * 100 + ext.scanDayValue;
}

bool IsNewSince(const std::string& date, const UserExtension& ext) {
  return DateKey(date) >= ScanReference(ext);
}

void NewScanMessages(Node& node) {
  MessageState& m = node.call.messages;
  node.WriteLog("-)(- NewScanning Messages -)(-");
  m.newScanActive = true;
  const MessageBase before = m.currentBase;
  const int beforeNumber = m.currentBaseNumber;
  // Starting from 0 lets the step up consider base 1, and a 0 left after the loop tells that no
  // base was open.
  m.currentBaseNumber = 0;
  StepBaseUp(node);
  LineEnd(node);
  while (!m.pastLastBase) {
    // LoadMessageCount and the reader go by this flag: without it a missing index or the end of a
    // base would throw to the menu and cut the scan short.
    m.newScanActive = true;
    ScanBase(node);
    StepBaseUp(node);
  }
  m.pastLastBase = false;
  // With no base open to the caller at all, the base of before stays current.
  if (m.currentBaseNumber == 0) {
    m.currentBase = before;
    m.currentBaseNumber = beforeNumber;
  }
  node.call.inMessageMenu = true;
  throw Enter{Place::MessageMenu};
}

}  // namespace tolvan
