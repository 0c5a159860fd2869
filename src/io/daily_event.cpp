/*
 * Starts a scheduled program at most once in its minute. DailyEventDue only tests the time;
 * EventShutdown ends a call in progress with eventDue set, and RunDailyEvent does the launch. The
 * last two leave by throwing, so code placed after a call to them does not run.
 */
#include "io/daily_event.h"

#include "io/input.h"
#include "io/output.h"
#include "lines/programs.h"

namespace tolvan {

namespace {

// The minute the event belongs to, with its date, so that it starts once in that minute.
std::string EventMinute(Node& node) {
  return node.clock.DateText() + " " + node.clock.TimeText().substr(0, 5);
}

}  // namespace

bool DailyEventDue(Node& node) {
  return node.clock.TimeText().substr(0, 5) == node.config.eventTime &&
         node.eventStartedAt != EventMinute(node);
}

void EventShutdown(Node& node) {
  CallState& call = node.call;
  call.noLineEnd = false;
  node.WriteLog("[>>>] System Going Down For Daily Event! [<<<]");
  PrintPlain(node, "");
  PrintPlain(node, "");
  if (!call.localMode) SendToCaller(node, "\a\a");
  PrintCoded(node, "|6[|4System Going Down For Daily Event! Please Call Later...|6]");
  PrintPlain(node, "");
  // Set before HangUp, which throws and so does not come back here.
  call.eventDue = true;
  HangUp(node);
}

void RunDailyEvent(Node& node) {
  // Marked before the program runs, so DailyEventDue stays false for the rest of this minute.
  node.eventStartedAt = EventMinute(node);
  ScreenModel& screen = node.screen();
  screen.SetScrollBottom(ScreenModel::kRows);
  screen.SetForeground(15);
  screen.SetBackground(0);
  screen.Clear();
  screen.Write("<] Exiting To Run External Event [" + node.clock.TimeText() + "] [>");
  screen.NewLine();
  screen.NewLine();
  node.console.Refresh();

  RunProgram(MakeProgramContext(node), {"EVENT"});
  throw RestartNode{};
}

}  // namespace tolvan
