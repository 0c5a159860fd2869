/*
 * Ends the log-on of a locked account; LogonPrompt calls it after the password has matched, so the
 * lock is shown only to someone who knows the password.
 */
#include "logon/locked_account.h"

#include "data/locked_accounts.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

void RefuseIfLocked(Node& node, int number, const std::string& userName) {
  if (!AccountLocked(node, number)) return;
  node.WriteLog("[!] [" + userName + "] Account Is Locked - Log-On Refused [!]");
  LineEnd(node);
  LineEnd(node);
  SetColour(node, "31");
  PrintPlain(node, "This Account Is Locked! - Please Contact The SysOp -");
  PausePrompt(node);
  HangUp(node);
}

}  // namespace tolvan
