#pragma once
// Between calls: the modem initialisation, the wait-for-call console and its commands.
#include "node/node.h"

namespace tolvan {

// Draws the console frame (boxes and labels) on the local screen.
void DrawConsoleFrame(Node& node);
// Initialises the modem and waits. Returns once a call is connected and the connection
// banner has been shown (the log-on follows); throws RestartNode or QuitProgram for the
// console's restart and quit commands and after the daily event.
void InitialiseModem(Node& node);

}  // namespace tolvan
