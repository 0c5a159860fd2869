#pragma once
// From the modem's RING to the first screen the caller sees.
#include <string>

#include "node/node.h"

namespace tolvan {

// What became of a ring or an answer attempt.
enum class AnswerOutcome { Connected, Reinitialise, BackToWaiting };

AnswerOutcome HandleRing(Node& node);
AnswerOutcome AnswerCall(Node& node);
// Reopens the port for the call and shows the banner.
void ConnectAt(Node& node, const std::string& speed);
void ConnectionBanner(Node& node);
// The 1200-baud password gate of the log-on prompt; hangs up on a wrong password.
void Gate1200(Node& node);

}  // namespace tolvan
