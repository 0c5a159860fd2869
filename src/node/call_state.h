#pragma once
// The state of the current call, one per node, cleared at every recycle.
#include <cstdint>
#include <functional>
#include <string>

#include "node/chat_state.h"
#include "node/current_area.h"
#include "node/message_state.h"

namespace tolvan {

class Node;

struct CallState {
  // Terminal
  bool ansi = false;
  bool tvx = false;
  bool graphicsAllowed = true;
  bool localMode = false;
  bool noLineEnd = false;
  std::string charsetFound;  // "UTF-8 (Detected)" ...: how the caller's charset was decided

  // Call
  bool online = false;
  std::string connectSpeed;
  int connectSpeedValue = 0;
  bool errorCorrected = false;
  bool noHangUp = false;
  std::string activity = "Startup";
  bool userLoaded = false;
  int userNumber = 0;
  int securityLevel = 0;  // numeric copy of the record's securityLevel
  int minutesLeft = 0;
  bool timeLimitOn = false;
  bool timeExceededFlow = false;
  long idlePolls = 0;
  bool keyWasLocal = false;
  bool kicked = false;
  bool gate1200Passed = false;
  std::string logonPassword;  // only for the drop files; never stored or logged
  bool eventDue = false;
  std::string savedSpeed;  // connectSpeed while the line is released to a program
  bool lineLost = false;  // sends kept failing: the next carrier test ends the call
  int emptyNames = 0;
  int wrongPasswords = 0;
  bool lineNameAsked = false;  // the name the line brought (RLogin) was offered to the log-on
  bool newUser = false;  // the caller has just completed the new-user application
  bool logonCompleted = false;  // past the name, password and application: the full idle time

  bool systemPasswordGiven = false;  // a sysop-level caller passed the system password
  int64_t logonStartMs = 0;          // when the log-on began (clock NowMs); 0 outside a log-on
  // After the sysop switched the call to another user's record: the user whose extension
  // (counters, minutes) the call still holds. 0 while the call runs as its own caller.
  int extensionOwner = 0;
  // What node<n>.now last told the board's other programs: the activity, under an id of
  // this call that a request to end it must name.
  std::string publishedActivity;
  std::string callId;

  // Input
  std::string lineBuffer;
  std::string lastKey;
  std::string heldLocalKey;  // a local key KeyWaiting took from the keyboard; read next
  int inputMaxLength = 0;
  bool inputUpperCase = false;
  bool inputWordCaps = false;
  bool inputMasked = false;
  bool localKeysOnly = false;  // a sysop tool at the console: the caller's keys wait unread
  bool codeKeyHeld = false;
  bool codeHandled = false;
  // While a menu prompt waits and nothing is typed yet (PromptKey, PromptLine): what prints
  // the prompt again after notes from other nodes are shown above it.
  bool atPrompt = false;
  std::function<void(Node&)> drawPrompt;

  // Menus
  bool inMainMenu = false;
  bool inMessageMenu = false;
  bool inFileMenu = false;
  bool inSysopMenu = false;
  bool inBulletins = false;
  bool inAutoMsgMenu = false;
  bool inMatrix = false;
  bool inDoorMenu = false;

  int matrixWrongKeys = 0;  // wrong keys at the matrix prompt since its screen was drawn
  bool newUserInProgress = false;
  bool fromInfoMenu = false;
  bool pagerOffFlow = false;

  // Sysop and status bar
  bool sysopAvailable = false;
  bool chatRequested = false;
  int pageCount = 0;
  bool codeNoEcho = false;
  int statusBarMode = 0;
  bool statusBarSuspended = false;
  bool statusBarFrozen = false;
  bool statusLineAfterPrint = false;
  bool ansiToggleLocked = false;

  // Time-check memory (kept between checks within the call)
  std::string lastCheckMinute;
  std::string lastCheckDate;
  std::string lastCheckHourMinute;

  MessageState messages;
  CurrentArea currentArea;
  ChatState chat;
};

}  // namespace tolvan
