/*
 * Gives a caller one try at the configured password: a match sets gate1200Passed and returns,
 * anything else is logged and the call hung up.
 */
#include "io/input.h"
#include "io/output.h"
#include "modem/answer.h"

namespace tolvan {

void Gate1200(Node& node) {
  CallState& call = node.call;
  call.noLineEnd = true;
  SetColour(node, "32");
  PrintPlain(node, "[1200 Baud Login Password]: ");
  SetColour(node, "37");
  call.inputUpperCase = true;
  // A password is never echoed in the clear.
  call.inputMasked = true;
  ReadLine(node);
  call.inputMasked = false;
  call.noLineEnd = false;
  if (call.lineBuffer == node.config.password1200) {
    call.gate1200Passed = true;
    return;
  }
  PrintPlain(node, "");
  PrintPlain(node, "Sorry, Only 2400+ Baud Calls Accepted.");
  node.WriteLog("Wrong Password Entered For 1200 Password.");
  // The refused entry must not stay behind in the call's line buffer.
  call.lineBuffer.clear();
  HangUp(node);
}

}  // namespace tolvan
