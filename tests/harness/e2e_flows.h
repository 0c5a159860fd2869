#pragma once
// The caller's side of the common flows of the demo board, shared by the end-to-end tests:
// each step waits for what the board shows and answers as a caller would.
#include <string>
#include <vector>

#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {

// What the new-user application is answered with.
struct Applicant {
  std::string name = "Jane Doe";
  std::string password = "SECRET7";
  std::string phone = "5551234567";
  std::string city = "Bergen, Norway";
  bool ibmCharacters = true;
};

// Waits for the connection banner and presses Enter. False when it never came.
bool PassBanner(TestCaller& caller);
// Presses a key at the next pause prompt.
bool PassPause(TestCaller& caller);
// Answers the terminal detection and the welcome screen, up to the name prompt.
// `askedForAnsi`: the caller answers no probe and is asked; `answer` is sent then.
bool PassDetection(TestCaller& caller, bool askedForAnsi = false, char answer = 'y');
// From the name prompt through the application to "Your User Number Is" and its key;
// `ansi` selects the editor or the plain information menu for the review.
bool Apply(TestCaller& caller, const Applicant& who, bool ansi = true);
// The same up to the Q that saves the application.
bool ApplyUpToSave(TestCaller& caller, const Applicant& who, bool ansi = true);
// From "Your User Number Is" (or a correct password) to the main menu prompt.
bool ReachMainMenu(TestCaller& caller, bool newUser);
// The same as far as the mail check, for a log-on that goes on to the bulletins.
bool ReachMailCheck(TestCaller& caller, bool newUser);
// From "Checking Your MailBox..": waiting mail is left unread (Q at the first one).
bool PassMailbox(TestCaller& caller);
// A known caller's name (or number) and password at the prompt, then on to the main menu.
bool LogOn(TestCaller& caller, const std::string& nameOrNumber, const std::string& password);
// One wrong password ("GUESS") for `name` at the name prompt, on to the prompt again.
bool WrongPassword(TestCaller& caller, const std::string& name);
// The password asked again after a door: waits for the question and types `password`.
bool AnswerDoorPassword(TestCaller& caller, const std::string& password);
// From the main menu: O, the door menu, and `entry` at the door prompt.
bool EnterDoor(TestCaller& caller, const std::string& entry);
// A known caller's log-on up to "Checking Your MailBox..".
bool LogOnToMailCheck(TestCaller& caller, const std::string& nameOrNumber,
                      const std::string& password);
// G, then Y: the call ends.
bool LogOffFromMainMenu(TestCaller& caller);

// Composing: from the full-screen editor's question (answered yes), the title, the lines
// typed each with Enter, then ESC and S.
bool WriteFullScreen(TestCaller& caller, const std::string& title,
                     const std::vector<std::string>& lines);
// From the line editor's title prompt: the title, the lines, then "/" and S.
bool WriteLineEditor(TestCaller& caller, const std::string& title,
                     const std::vector<std::string>& lines);
// After FEEDBACK: the new user's note to the sysop, in whichever editor comes (nothing when
// the board's sysop has no account). Stops before the LOGON screen's pause.
bool PassNewUserNote(TestCaller& caller, const std::string& text = "Hello from a new user");

// Lists user `number` on the board: a 15-line record with the password still plain (as an
// older installation kept it; it is hashed at the next save) and data/status.dat counting it.
void AddUser(const TestBoard& board, int number, const std::string& name,
             const std::string& password);

bool Contains(const std::string& text, const std::string& piece);
// Waits until the board file `log` (a node log) holds `piece`.
bool LogShows(const TestBoard& board, const std::string& log, const std::string& piece,
              int timeoutMs = 10000);

// The main menu prompt of the demo board.
inline constexpr const char* kMainPrompt = "Mins Left";

}  // namespace tolvan::test
