#pragma once
// Callers who keep a board busy, for the tests that do something to a board while it works
// (kill its nodes, back it up): each part runs from the banner on and ends at a menu.
#include <string>

#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {

// Who plays a part, and in which round (titles and file names tell the rounds apart).
struct BusyCaller {
  const TestBoard& board;
  std::string name;
  std::string other;  // the member they mail
  std::string password;
  int round = 0;
};

// Logs on and posts two messages to all in the first base; ends at the message menu.
bool PostTwice(TestCaller& caller, const BusyCaller& part);
// Deletes the mail waiting for them, then mails `other`; ends at the main menu.
bool DeleteAndSendMail(TestCaller& caller, const BusyCaller& part);
// Uploads a file of its own (UP<round>.BIN, from CallerDisk) into the first area with the
// caller's own sz; ends at the file menu.
bool Upload(TestCaller& caller, const BusyCaller& part);

// From the mail check: reads every waiting mail, then deletes it (or keeps it with `keep`).
bool ReadAllMail(TestCaller& caller, bool keep);

// The board's directory that stands for the caller's own disk.
std::string CallerDisk(const TestBoard& board);

}  // namespace tolvan::test
