/*
 * Plays the caller's side of a call as steps joined with &&: wait for a prompt, send the answer,
 * go on. The first prompt that stays out ends the flow with false, and nothing more is typed.
 * Small steps build the long ones: LogOn answers the name and password, then runs ReachMainMenu,
 * which runs ReachMailCheck and PassMailbox. The TestCaller carries the place in the conversation
 * from step to step, so they must follow the board's own order. AddUser and LogShows work on the
 * board's files instead of the call.
 */
#include "harness/e2e_flows.h"

#include <unistd.h>

#include <cstdio>

namespace tolvan::test {

namespace {

// Waits for `text`; on a time-out shows the end of what the caller got, so a failing flow
// says where it stopped.
bool Await(TestCaller& caller, const char* text) {
  if (caller.WaitFor(text)) return true;
  const std::string& got = caller.Transcript();
  // Only the last 600 characters are shown: a transcript of 1000 starts at 400. The test on the
  // size keeps a shorter one from wrapping the unsigned subtraction.
  std::fprintf(stderr, "e2e: no \"%s\"; the caller last got:\n%s\n", text,
               got.substr(got.size() > 600 ? got.size() - 600 : 0).c_str());
  return false;
}

bool Answer(TestCaller& caller, const char* prompt, const std::string& text) {
  if (!Await(caller, prompt)) return false;
  caller.Type(text);
  caller.Enter();
  return true;
}

// Unlike Answer this sends no Enter, for prompts that act on the key itself; an extra Enter could
// answer the next prompt.
bool Key(TestCaller& caller, const char* prompt, const std::string& key) {
  if (!Await(caller, prompt)) return false;
  caller.Type(key);
  return true;
}

}  // namespace

bool PassBanner(TestCaller& caller) {
  if (!Await(caller, "...[Hit Enter]...")) return false;
  caller.Enter();
  return true;
}

bool PassPause(TestCaller& caller) {
  if (!Await(caller, "Press Any Key")) return false;
  caller.Type("x");
  return true;
}

bool PassDetection(TestCaller& caller, bool askedForAnsi, char answer) {
  if (askedForAnsi && !Key(caller, "Do You Have ANSI Grafix? [Y/n] ", std::string(1, answer)))
    return false;
  return PassPause(caller);  // after the welcome screen
}

// The name goes in twice: first at the log-on prompt, where it must be unknown to the board for
// the new-user question to come, then as the full name. The phone number is sent without Enter,
// unlike the other typed fields. True means only that the final Q was typed, not that the board
// has saved anything.
bool ApplyUpToSave(TestCaller& caller, const Applicant& who, bool ansi) {
  bool ok = Answer(caller, "[Name/User #]", who.name) && PassPause(caller) &&  // NEWYESNO
            Key(caller, "Apply As A New User?", "y") && PassPause(caller) &&   // NEWUSER
            Answer(caller, "[Enter Your REAL FULL Name]", who.name) &&
            Key(caller, "Enter Your VOICE Phone Number", who.phone) &&
            Key(caller, "? [y/N] ", "y") && Key(caller, "[A/B]: ", "a") &&
            Answer(caller, "[Enter Your Computer Type]", "Linux Box") &&
            Answer(caller, "[Enter Your Address (PO/Box/House#)]", "1 Main Street") &&
            Answer(caller, "[Please Enter Your City, State]", who.city) &&
            Answer(caller, "[Enter Your ZipCode]", "5003") &&
            Answer(caller, "[Enter Your Occupation]", "Tester") &&
            Answer(caller, "[Please Enter Your Birthdate]", "01-02-1970") &&
            Answer(caller, "[Where Did You Get This Number?]", "A Friend") &&
            Answer(caller, "[Please Enter A Note About Yourself]", "Likes Modems") &&
            Answer(caller, "[Enter Your Password]", who.password) &&
            Key(caller, "Is This Correct? [y/N] ", "y") &&
            Key(caller, "Can You Display IBM Characters? [y/N] ", who.ibmCharacters ? "y" : "n");
  if (!ok) return false;
  return ansi ? Key(caller, "[Choice]:", "q") : Key(caller, "[Your Selection]: ", "q");
}

// The pause after the user number is left waiting; ReachMailCheck with `newUser` true presses its
// key.
bool Apply(TestCaller& caller, const Applicant& who, bool ansi) {
  return ApplyUpToSave(caller, who, ansi) && Await(caller, "Your User Number Is");
}

bool PassMailbox(TestCaller& caller) {
  // WaitForFirst gives the index of the text found, negative when none came. The flow relies on it
  // leaving that text to be waited for again, as the last line here does. After a time-out, Await
  // tries once more and reports where the caller stood.
  int found = caller.WaitForFirst({"No Email!", "Email Waiting!"});
  if (found == 0) return true;
  if (found < 0) return Await(caller, "No Email!");
  // Waiting mail stays for a later look: the first one is shown, then Q.
  return Await(caller, "Email Waiting!") && PassPause(caller) && Key(caller, "ENTER", "q");
}

bool WriteFullScreen(TestCaller& caller, const std::string& title,
                     const std::vector<std::string>& lines) {
  // "For Menu!" is awaited before the first line is typed, so that the text goes to the editor and
  // not to the title prompt.
  if (!Key(caller, "Use The Full-Screen Editor?", "y") ||
      !Answer(caller, "Please Enter The [", title) || !Await(caller, "For Menu!"))
    return false;
  for (const std::string& line : lines) {
    caller.Type(line);
    caller.Enter();
  }
  caller.Press("\x1b");
  return Key(caller, "Options", "s") && Await(caller, "Saving Your Message");
}

bool WriteLineEditor(TestCaller& caller, const std::string& title,
                     const std::vector<std::string>& lines) {
  if (!Answer(caller, "Title : ", title)) return false;
  for (const std::string& line : lines) {
    caller.Type(line);
    caller.Enter();
  }
  // The slash goes at the start of a fresh line and without Enter; the command prompt it brings up
  // is what Key waits for next.
  caller.Type("/");
  return Key(caller, "Command/?", "s") && Await(caller, "Saving...");
}

bool PassNewUserNote(TestCaller& caller, const std::string& text) {
  // Each case only looks at what came: the writers wait for their own opening prompt again, and in
  // the last case the pause stays for ReachMailCheck to pass.
  switch (caller.WaitForFirst({"Use The Full-Screen Editor?", "Title : ", "Press Any Key"})) {
    case 0:
      return WriteFullScreen(caller, "Hello", {text});
    case 1:
      return WriteLineEditor(caller, "Hello", {text});
    case 2:
      return true;  // no note: the LOGON screen's pause
    default:
      // Waits under a description instead of a prompt, so that the failure report names the step.
      return Await(caller, "the new user's note");
  }
}

bool ReachMailCheck(TestCaller& caller, bool newUser) {
  if (newUser) {
    if (!Key(caller, "Press Any Key...", "x")) return false;
    if (!PassPause(caller)) return false;  // FEEDBACK
    if (!PassNewUserNote(caller)) return false;
  }
  // The three "Hit A Key" pauses look alike and are told apart only by their order, so dropping or
  // adding one shifts every later step.
  return PassPause(caller) &&                                     // LOGON
         Await(caller, "Logging You In") && PassPause(caller) &&  // before the statistics
         Key(caller, "Hit A Key", "x") &&                         // system statistics
         Key(caller, "Hit A Key", "x") &&                         // your status
         Key(caller, "Hit A Key", "x") &&                         // the auto-message
         Await(caller, "Checking Your MailBox..");
}

bool ReachMainMenu(TestCaller& caller, bool newUser) {
  return ReachMailCheck(caller, newUser) && PassMailbox(caller) && Await(caller, kMainPrompt);
}

bool LogOnToMailCheck(TestCaller& caller, const std::string& nameOrNumber,
                      const std::string& password) {
  return Answer(caller, "[Name/User #]", nameOrNumber) && Answer(caller, "[Password]", password) &&
         ReachMailCheck(caller, false);
}

bool LogOn(TestCaller& caller, const std::string& nameOrNumber, const std::string& password) {
  return Answer(caller, "[Name/User #]", nameOrNumber) && Answer(caller, "[Password]", password) &&
         ReachMainMenu(caller, false);
}

bool WrongPassword(TestCaller& caller, const std::string& name) {
  // Ends after the pause, so the next name prompt can be answered by another WrongPassword or a
  // LogOn.
  return Answer(caller, "[Name/User #]", name) && Answer(caller, "[Password]", "GUESS") &&
         caller.WaitFor("!!ILLEGAL LOGON!!") && PassPause(caller);
}

bool AnswerDoorPassword(TestCaller& caller, const std::string& password) {
  if (!caller.WaitFor("[> Enter Your Password <]")) return false;
  caller.Type(password);
  caller.Enter();
  return true;
}

bool EnterDoor(TestCaller& caller, const std::string& entry) {
  // The key is typed without waiting, so the caller must already be at the main menu prompt.
  caller.Type("o");
  if (!caller.WaitFor("Online Doors") || !caller.WaitFor("Door #")) return false;
  caller.Type(entry);
  caller.Enter();
  return true;
}

bool LogOffFromMainMenu(TestCaller& caller) {
  caller.Type("g");
  return Key(caller, "Are You Sure? [Y/n] ", "y") && caller.WaitClosed();
}

// The record's lines are read by position: the password is the 13th of 15. The user list is
// extended, but status.dat is written anew with `number` on its fourth line, so add users in
// rising order: 2 and then 3 leaves 3 there, while 3 and then 2 leaves 2.
void AddUser(const TestBoard& board, int number, const std::string& name,
             const std::string& password) {
  const std::string fields[] = {name,      name,    "[555]123/4567", "80",       "Linux Box",
                                "1 Road",  "Town",  "5003",          "Tester",   "01-02-1970",
                                "A Friend", "N/A",  password,        "50",       "Yes"};
  std::string record;
  for (const std::string& field : fields) record += field + "\r\n";
  const std::string n = std::to_string(number);
  board.Write("user/" + n + ".dat", record);
  std::string list = board.Read("user/user.lst");
  board.Write("user/user.lst", list + name + "\r\n " + n + " \r\n");
  board.Write("data/status.dat", name + "/10:00:00\r\n 0\r\n 0\r\n " + n + "\r\n12-21-2026\r\n");
}

bool Contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

bool LogShows(const TestBoard& board, const std::string& log, const std::string& piece,
              int timeoutMs) {
  // Reads the file anew every 50 ms, so the default 10000 allows 200 looks. Only the sleeps are
  // counted, and a time-out of 0 returns false without reading.
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (Contains(board.Read(log), piece)) return true;
    usleep(50 * 1000);
  }
  return false;
}

}  // namespace tolvan::test
