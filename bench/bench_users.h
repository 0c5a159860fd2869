#pragma once
// What the benches that call a real node share: a board full of users who log on with one
// password, and the steps of a log-on up to the main menu.
#include <string>
#include <string_view>

#include "harness/test_board.h"
#include "marker_reader.h"
#include "os/files.h"

namespace tolvan::bench {

inline constexpr int kLogonStepMs = 30000;

// Users 1 to `count`, named "Bench Caller <n>", each with the password hash `hash`.
inline void WriteBenchUsers(tolvan::test::TestBoard& board, int count, const std::string& hash) {
  std::string list;
  for (int n = 1; n <= count; ++n) {
    const std::string name = "Bench Caller " + std::to_string(n);
    list += name + "\r\n " + std::to_string(n) + " \r\n";
    board.Write("user/" + std::to_string(n) + ".dat",
                tolvan::CrLfLines({name, name, "[555]123/4567", "80", "Linux Box", "1 Main St",
                                   "Oslo, Norway", "0150", "Tester", "01-02-1970", "A Friend",
                                   "Note", hash, "50", "Yes"}));
  }
  board.Write("user/user.lst", list);
  board.Write("data/status.dat",
              tolvan::CrLfLines({"Bench Caller 1/12:00:00", " 0", " 0",
                                 " " + std::to_string(count), "12-21-2026"}));
}

inline void AnswerPrompt(MarkerReader& reader, std::string_view prompt, std::string_view answer,
                         int timeoutMs = kLogonStepMs) {
  reader.WaitFor(prompt, timeoutMs);
  reader.Send(answer);
}

// From the connection to the main menu's prompt, as user `number` with password SECRET.
inline void LogOnAsBenchCaller(MarkerReader& reader, int number, int timeoutMs = kLogonStepMs) {
  const std::string enter("\r\0", 2);  // Enter as a telnet client sends it
  AnswerPrompt(reader, "...[Hit Enter]...", enter, timeoutMs);
  AnswerPrompt(reader, "\x1b[6n", "\x1b[1;1R", timeoutMs);
  AnswerPrompt(reader, "Press Any Key", "x", timeoutMs);  // the welcome screen
  AnswerPrompt(reader, "[Name/User #]", std::to_string(number) + enter, timeoutMs);
  AnswerPrompt(reader, "[Password]", "SECRET" + enter, timeoutMs);
  AnswerPrompt(reader, "Press Any Key", "x", timeoutMs);  // the log-on screen
  AnswerPrompt(reader, "Logging You In", "", timeoutMs);
  AnswerPrompt(reader, "Press Any Key", "x", timeoutMs);
  for (int i = 0; i < 3; ++i) AnswerPrompt(reader, "Hit A Key", "x", timeoutMs);
}

}  // namespace tolvan::bench
