#include "sysop/page_sysop.h"

#include "console/speaker.h"
#include "io/display.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"
#include "lines/programs.h"
#include "sysop/chat.h"

namespace tolvan {

namespace {

constexpr int kPagesPerCall = 3;
constexpr int kRings = 20;
// A rising sweep from 900 to 1000 Hz, 0.09 clock ticks (1/18.2 s) a step: about half a
// second. A terminal plays no pitch, so the sweep sounds as one bell of that length.
constexpr int kSweepMs = 101 * 90 * 10 / 182;

bool IsYes(const std::string& key) {
  return key == "\r" || key == "y" || key == "Y";
}

bool IsNo(const std::string& key) {
  return key == "n" || key == "N";
}

[[noreturn]] void BackToMenu(Node& node) {
  throw Enter{PageReturnPlace(node.call)};
}

// Set for the length of the sysop-unavailable flow, however it is left.
class PagerOffFlow {
 public:
  explicit PagerOffFlow(CallState& call) : call_(call) { call_.pagerOffFlow = true; }
  ~PagerOffFlow() { call_.pagerOffFlow = false; }
  PagerOffFlow(const PagerOffFlow&) = delete;
  PagerOffFlow& operator=(const PagerOffFlow&) = delete;

 private:
  CallState& call_;
};

void AskForNote(Node& node) {
  CallState& call = node.call;
  PagerOffFlow flow(call);
  ShowScreen(node, "SYSOPOUT");
  MoveCursor(node, 24, 1);
  call.noLineEnd = true;
  PrintCoded(node, "|1Leave |2" + node.identity().sysopName + "|1 Email? [|2Y|1/n] |7");
  for (;;) {
    ReadKey(node);
    if (IsYes(call.lastKey)) {
      PrintPlain(node, "Yes");
      node.Run(node.hooks.noteToSysop);
      break;
    }
    if (IsNo(call.lastKey)) {
      PrintPlain(node, "No");
      break;
    }
  }
  call.noLineEnd = false;
  LineEnd(node);
}

[[noreturn]] void SysopUnavailable(Node& node) {
  node.call.chatRequested = true;
  node.WriteLog("< Pager Turned Off > ]");
  AskForNote(node);
  BackToMenu(node);
}

[[noreturn]] void ExternalPager(Node& node) {
  LineEnd(node);
  PrintCoded(node, "|5Paging |6" + node.identity().sysopName + "|5...");
  PrintCoded(node, "|3(Exiting For External Pager...)");
  RunCommandFile(MakeProgramContext(node), "chatcall");
  LineEnd(node);
  BackToMenu(node);
}

// Back to the remembered column; a line that wrapped below it is not chased into the row
// above.
void EraseRingText(Node& node, int column) {
  while (node.screen().Column() > column) EraseBack(node);
}

[[noreturn]] void Ring(Node& node) {
  CallState& call = node.call;
  call.noLineEnd = true;
  PrintCoded(node, node.special.Text(14));
  const int column = node.screen().Column();
  for (int ring = 0; ring < kRings; ++ring) {
    CheckCarrier(node);
    // Only the sysop answers: the caller's keys wait in the line.
    if (!TakeLocalKey(node).empty()) {
      node.WriteLog("Pager Answered ]");
      ChatMode(node);
      BackToMenu(node);
    }
    PrintCoded(node, node.special.Text(15));
    node.console.Refresh();
    PlayTone(node.clock, node.console, 900, kSweepMs);
    EraseRingText(node, column);
  }
  SetColour(node, "32");
  call.noLineEnd = false;
  PrintPlain(node, " - [Not Available!]");
  node.WriteLog("No Answer! (Not Around..) ]");
  call.chatRequested = true;
  BackToMenu(node);
}

}  // namespace

Place PageReturnPlace(const CallState& call) {
  if (call.inMessageMenu) return Place::MessageMenu;
  if (call.inFileMenu) return Place::FileMenu;
  if (call.inMatrix) return Place::Matrix;
  return Place::MainMenu;
}

void PageSysop(Node& node) {
  CallState& call = node.call;
  node.WriteLogPiece("[ Paging SysOp - ");
  LineEnd(node);
  if (!call.sysopAvailable) SysopUnavailable(node);
  if (++call.pageCount > kPagesPerCall) {
    call.noLineEnd = false;
    node.WriteLog("< Too Many Pages > ]");
    SetColour(node, "35");
    PrintPlain(node, "< Too Many Pages! >");
    BackToMenu(node);
  }
  if (node.config.externalPager == "Yes") ExternalPager(node);
  Ring(node);
}

void SpecialPage(Node& node) {
  // The tune: 35 notes of three clock ticks, 0.2 s apart.
  static constexpr int kNotesHz[] = {284, 568, 426, 379, 758, 426, 716, 426, 284, 568, 426, 379,
                                     758, 426, 716, 426, 319, 568, 426, 379, 758, 426, 716, 426,
                                     319, 568, 426, 379, 758, 426, 716, 426, 379, 568, 426};
  constexpr int kNoteMs = 3 * 1000 * 10 / 182;
  constexpr int kGapMs = 200;
  node.call.noLineEnd = false;
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|4Paging |6|s|4...");
  bool first = true;
  for (int hz : kNotesHz) {
    if (!first) node.clock.Pause(kGapMs);
    first = false;
    PlayTone(node.clock, node.console, hz, kNoteMs);
  }
  node.call.noLineEnd = false;
  LineEnd(node);
}

}  // namespace tolvan
