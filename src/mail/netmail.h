#pragma once
// A caller's netmail: private mail to Name@zone:net/node[.point], queued on the board for
// tolvan-ftn scan, which sends it through the uplink.
#include <string>

#include "data/netmail_queue.h"
#include "node/node.h"

namespace tolvan {

// Why the caller may not write netmail now (the board has no network, or the caller's level
// is below netmailMinLevel); empty when they may.
std::string NetmailRefusal(Node& node);

// The addressee as the editors show it: "Name@21:1/100".
std::string NetmailAddresseeText(const NetmailAddressee& to);

// Queues the composition (composeTitle, composeText) from the caller to `to`; `replyTo` is
// the MSGID of the netmail it answers, or empty.
void QueueComposedNetmail(Node& node, const NetmailAddressee& to, const std::string& replyTo);

}  // namespace tolvan
