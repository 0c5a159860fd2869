// After the right password: the sysop's system password, the log-on screens, the node and
// system files, and the rest of the log-on up to the main menu or the bulletins.
#include <string>

#include "community/auto_message.h"
#include "community/todays_callers.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "logon/logon.h"
#include "mail/check_mailbox.h"
#include "menu/main_menu.h"
#include "node/node_files.h"
#include "os/files.h"
#include "users/system_password.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr int kSysopLevel = 99;
constexpr int kLogonPasswordRow = 9;

// The key asked for before the bulletin area, which then starts with its list screen.
void BulletinsPrompt(Node& node) {
  node.call.noLineEnd = false;
  LineEnd(node);
  KeyPrompt(node, "|5Press Any Key For Bulletins Menu...");
}

}  // namespace

void CompleteLogon(Node& node) {
  // Level 99 is the sysop's; a record holding more is no less the sysop's.
  if (node.call.securityLevel >= kSysopLevel) AskSystemPassword(node, kLogonPasswordRow);
  node.call.logonCompleted = true;
  if (node.call.newUser) {
    ShowScreen(node, "FEEDBACK");
    PausePrompt(node);
    node.Run(node.hooks.newUserNote);
  }
  ShowScreen(node, "LOGON");
  PausePrompt(node);
  ShowScreen(node, "NEWS");
  node.call.noLineEnd = true;
  PrintCoded(node, "|5[|6Logging You In|5] ");
  node.call.noLineEnd = false;
  WriteNodeFile(node);
  const StatusFile before = RecordLogon(node);
  AddTodaysCaller(node, before.lastDate);
  node.call.activity = "Logging User On";
  ShowYourStatus(node, false);
  throw Enter{Place::RestOfLogon};
}

void RestOfLogon(Node& node) {
  ShowAutoMessage(node);
  CheckMailbox(node);
  PrintCoded(node, node.special.Text(node.call.sysopAvailable ? 5 : 6));
  if (IsOn(node.config.bulletinsAtLogon)) {
    BulletinsPrompt(node);
    throw Enter{Place::Bulletins};
  }
  throw Enter{Place::MainMenu};
}

}  // namespace tolvan
