#pragma once
// The first node to start in a home where no line broker runs starts one for the board, as a
// terminal multiplexer's client starts its server: detached, so that it serves the board's
// other nodes too and outlives this one. A node whose service manager starts the broker
// itself is told so on its command line (--no-broker-start).
#include "node/node.h"

namespace tolvan {

// For a node whose line comes through the broker (`networkLine`); waits a moment for the
// broker to listen. What it did goes to the node log; a broker that could not be started
// leaves the node waiting for one, as its wait for calls then says.
void StartBrokerIfNone(Node& node, bool networkLine);

}  // namespace tolvan
