#pragma once
// Plain transfers of control. A menu is entered, never called: `Enter` unwinds to the call's
// dispatcher, which runs the place named. The others end the call, restart or quit.
#include <string>

namespace tolvan {

enum class Place {
  Logon,          // terminal detection, welcome screen, then the prompt
  LogonPrompt,
  NewUser,
  CompleteLogon,
  RestOfLogon,    // after "Your Status": auto-message, mail check, bulletins or main menu
  InformationMenu,
  MainMenu,
  MessageMenu,
  FileMenu,
  DoorMenu,
  Bulletins,
  SysopMenu,
  AutoMessageMenu,
  BbsList,
  UserList,
  Matrix,         // the front door before the log-on
};

struct Enter {
  Place place;
};

// The end-of-call steps are done; the node recycles, runs the daily event, or exits.
struct CallOver {
  bool exitProgram = false;
  bool runEvent = false;
};

// Start again from the start-up.
struct RestartNode {};

struct QuitProgram {
  int status = 0;
  std::string message;   // shown on the terminal after the console is closed
  std::string farewell;  // CP437 lines printed there too: the closing banner
};

}  // namespace tolvan
