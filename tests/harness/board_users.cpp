/*
 * Writes a user record straight into the board's files and reads single lines back, so a test can
 * start with a known caller. LogOnAsSysop then takes such a caller from the name prompt to the
 * main menu, borrowing the rest of the log-on from the shared flows.
 */
#include "harness/board_users.h"

#include <sstream>

#include "harness/e2e_flows.h"

namespace tolvan::test {

void AddBoardUser(TestBoard& board, const BoardUser& user) {
  const std::string lines[] = {user.name,     user.name,       "555-0100",   user.screenSize,
                               "Linux Box",   "1 Main Street", "Bergen, NO", "5003",
                               "Tester",      "01-02-1970",    "A Friend",   "Likes Modems",
                               user.password, user.level,      "Yes"};
  std::string record;
  for (const std::string& line : lines) record += line + "\r\n";
  board.Write("user/" + std::to_string(user.number) + ".dat", record);
  const std::string list = board.Read("user/user.lst");
  board.Write("user/user.lst", list + user.name + "\r\n " + std::to_string(user.number) + " \r\n");
  // The system counters a log-on raises; a board without callers yet has none.
  if (board.Read("data/status.dat").empty())
    board.Write("data/status.dat", "Nobody Yet/00:00:00\r\n 0 \r\n 0 \r\n 2 \r\n12-21-2026\r\n");
}

std::string UserRecordLine(const TestBoard& board, int number, int line) {
  std::istringstream in(board.Read("user/" + std::to_string(number) + ".dat"));
  std::string text;
  // Lines count from 1, so 13 reads thirteen times and keeps the last; 0 reads nothing and gives
  // an empty text.
  for (int i = 0; i < line && std::getline(in, text); ++i) {
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

bool LogOnAsSysop(TestCaller& caller, const std::string& nameOrNumber, const std::string& password,
                  const std::string& systemPassword) {
  if (!caller.WaitFor("[Name/User #]")) return false;
  caller.Type(nameOrNumber);
  caller.Enter();
  if (!caller.WaitFor("[Password]")) return false;
  caller.Type(password);
  caller.Enter();
  if (!caller.WaitFor("System Password")) return false;
  caller.Type(systemPassword);
  caller.Enter();
  // False means a known caller, so no new-user pauses are expected.
  return ReachMainMenu(caller, false);
}

}  // namespace tolvan::test
