#pragma once
// Users written straight into a test board, and the log-on of a sysop-level caller.
#include <string>

#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {

struct BoardUser {
  int number = 1;
  std::string name = "Sam Sysop";
  std::string password = "OPENUP";  // kept in the clear, as an old installation did
  std::string level = "50";
  std::string screenSize = "80";
};

// Writes user/<n>.dat and adds the name to user/user.lst.
void AddBoardUser(TestBoard& board, const BoardUser& user);
// The 15 lines of user/<n>.dat.
std::string UserRecordLine(const TestBoard& board, int number, int line);

// Name or number and password, the system password a level-99 caller is asked for, then on
// to the main menu.
bool LogOnAsSysop(TestCaller& caller, const std::string& nameOrNumber, const std::string& password,
                  const std::string& systemPassword = "SYSDEMO");

}  // namespace tolvan::test
