#pragma once
// The wait-for-call console on the local screen: boxes, values, the command menu and the
// modem's replies.
#include <string>
#include <string_view>

#include "node/node.h"

namespace tolvan {

// Texts of the Status box.
inline constexpr std::string_view kStatusLoading = "Loading Data Files..";
inline constexpr std::string_view kStatusInitialising = "Initializing Modem..";
inline constexpr std::string_view kStatusWaiting = "Waiting For Calls..";
inline constexpr std::string_view kStatusAnswering = "Answering Phone..";
inline constexpr std::string_view kStatusLoggingOn = "Logging On User..";

void DrawStatusBox(Node& node, std::string_view text);
void DrawActiveNodeBox(Node& node);
// The counters and toggles, from node.stats, call.sysopAvailable and the configuration.
void DrawConsoleValues(Node& node);
void DrawModemStatusBox(Node& node);
// Blanks the reply line of the Modem Status box and shows `text` there.
void ShowModemReply(Node& node, std::string_view text);
void DrawCommandsBox(Node& node, int highlightRow);
// The screen left behind when the sysop quits.
void DrawClosingBanner(Node& node);
// The rows of the closing banner as drawn, one CP437 line each, for the sysop's terminal
// once the console has given it back.
std::string ClosingBannerText(Node& node);

}  // namespace tolvan
