#pragma once
// A puppeteer-core script of tests/web driving headless Chromium for an end-to-end test.
#include <sys/types.h>

#include <string>
#include <vector>

#include "harness/test_caller.h"

namespace tolvan::test {

// Why the browser tests cannot run here (no Chromium, no npm packages); false when they can.
bool BrowserMissing(std::string& why);
// Starts `node tests/web/<script> args...`; its standard output and error go to `out`.
pid_t StartBrowser(const std::string& script, const std::vector<std::string>& args,
                   const std::string& out);
// Waits for the script to end, meanwhile keeping `caller` (if any) read; its exit status, or
// -1 after `timeoutMs` (it is killed then).
int WaitBrowser(pid_t browser, TestCaller* caller, int timeoutMs);

}  // namespace tolvan::test
