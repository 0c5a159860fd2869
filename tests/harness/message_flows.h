#pragma once
// The caller's side of the message area for end-to-end tests: the menu, posting with the
// line editor, and waiting for one of two texts.
#include <string>
#include <vector>

#include "harness/test_caller.h"

namespace tolvan::test {

// The message menu prompt.
inline constexpr const char* kMessagePrompt = "Msg Menu/?=Help";

// Waits until one of `texts` arrives after the caller's position (the first of the list that
// has, when several have); its index, or -1 after the time-out. The position moves past it.
int WaitForAny(TestCaller& caller, const std::vector<std::string>& texts, int timeoutMs = 10000);

// From the editor offer (answered no, where the board asks) to the line editor's title.
bool ReachLineEditor(TestCaller& caller);
// Types the title and the lines, then saves with the command prompt.
bool ComposeAndSave(TestCaller& caller, const std::string& title,
                    const std::vector<std::string>& lines);
// A new caller from the banner through the application to the message menu.
bool NewCallerAtMessageMenu(TestCaller& caller, const std::string& name);
// At the message menu: P, the addressee, then ComposeAndSave; waits for the menu again.
bool PostFromMenu(TestCaller& caller, const std::string& to, const std::string& title,
                  const std::vector<std::string>& lines);

}  // namespace tolvan::test
