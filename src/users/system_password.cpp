// The sysop's second password, asked at log-on and again before the sysop menu when it was
// not given at this log-on.
#include "users/system_password.h"

#include <string>

#include "io/input.h"
#include "io/output.h"
#include "users/failed_logons.h"

namespace tolvan {

void AskSystemPassword(Node& node, int inputRow) {
  const std::string line17(17, '\xc4');
  LineEnd(node);
  LineEnd(node);
  PrintCoded(node, "|6\xda" + line17 + "\xbf");
  PrintCoded(node, "\xb3 |4System Password|6 \xb3");
  PrintCoded(node, "\xc0" + line17 + "\xd9|3");
  MoveCursor(node, inputRow, 21);
  node.call.inputUpperCase = true;
  node.call.inputMaxLength = 50;
  node.call.inputMasked = true;
  ReadLine(node);
  node.call.inputMasked = false;
  if (node.call.lineBuffer != node.config.systemPassword) {
    node.WriteLog("[>>>>> Bad System Password! <<<<<]");
    NoteFailedLogon(node, node.user.userName, "Bad System Password");
    node.call.kicked = node.call.keyWasLocal;
    TerminateCall(node);
  }
  node.call.systemPasswordGiven = true;
}

}  // namespace tolvan
