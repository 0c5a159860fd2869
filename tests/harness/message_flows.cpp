/*
 * Drives the message area as a caller would, from the first banner to a saved message. Posting
 * answers the addressee prompt, gets to the line editor whichever editor is offered, types the
 * text and waits for the menu, so posts can follow one another.
 */
#include "harness/message_flows.h"

#include "harness/e2e_flows.h"

#include <chrono>

namespace tolvan::test {

namespace {

// The steady clock keeps the deadline right when the system time is changed.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int WaitForAny(TestCaller& caller, const std::vector<std::string>& texts, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  for (;;) {
    // A wait of 0 ms only tests what has already arrived. All texts are tried before the deadline
    // and the connection are checked, so even a zero time-out or a closed call gets one look.
    for (size_t i = 0; i < texts.size(); ++i)
      if (caller.WaitFor(texts[i], 0)) return static_cast<int>(i);
    if (NowMs() >= deadline || !caller.Connected()) return -1;
    caller.Drain(20);
  }
}

bool ReachLineEditor(TestCaller& caller) {
  int got = WaitForAny(caller, {"Title : ", "Full-Screen Editor?"});
  if (got == 0) return true;
  if (got < 0) return false;
  // Declining the full-screen editor brings up the line editor's title prompt.
  caller.Type("n");
  return caller.WaitFor("Title : ");
}

bool ComposeAndSave(TestCaller& caller, const std::string& title,
                    const std::vector<std::string>& lines) {
  if (!ReachLineEditor(caller)) return false;
  caller.Type(title);
  caller.Enter();
  for (const std::string& line : lines) {
    caller.Type(line);
    caller.Enter();
  }
  caller.Type("/");
  if (!caller.WaitFor("Command/?")) return false;
  caller.Type("s");
  return caller.WaitFor("Saving...");
}

bool NewCallerAtMessageMenu(TestCaller& caller, const std::string& name) {
  Applicant who;
  who.name = name;
  if (!(PassBanner(caller) && PassDetection(caller) && Apply(caller, who) &&
        ReachMainMenu(caller, true)))
    return false;
  caller.Type("m");
  return caller.WaitFor(kMessagePrompt);
}

bool PostFromMenu(TestCaller& caller, const std::string& to, const std::string& title,
                  const std::vector<std::string>& lines) {
  caller.Type("p");
  if (!caller.WaitFor("[Msg To Who? <All>]")) return false;
  caller.Type(to);
  caller.Enter();
  return ComposeAndSave(caller, title, lines) && caller.WaitFor(kMessagePrompt);
}

}  // namespace tolvan::test
