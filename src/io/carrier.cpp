/*
 * Turns a lost line into the end of the call: the loss is logged, shown locally, and HangUp
 * throws.
 */
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

void CheckCarrier(Node& node) {
  CallState& call = node.call;
  if (call.localMode || !call.online) return;
  if (!call.lineLost && node.line.Carrier()) return;
  // It also makes DisconnectModem return at once, without its guard times.
  call.localMode = true;  // nothing more goes to the port
  call.noLineEnd = false;
  PrintPlain(node, "");
  PrintPlain(node, "");
  node.WriteLog("[***] Carrier Has Been Lost! [***]");
  PrintCoded(node, "|4[***] Carrier Has Been Lost! [***]");
  call.noLineEnd = true;
  PrintCoded(node, "|5Recycling System...");
  HangUp(node);
}

}  // namespace tolvan
