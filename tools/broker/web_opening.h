#pragma once
// What the broker makes of a web line's request head: a WebSocket call for a node, or an
// answer it gives itself (the page's files, or a refusal with its reason for the log). The
// checks are all here, so that no request a node would refuse ever occupies one.
#include <string>
#include <string_view>

#include "lines/web_link.h"

namespace tolvan {

struct WebOpening {
  bool call = false;     // a WebSocket upgrade of the board's own page: a node takes it
  std::string response;  // otherwise the whole answer
  std::string refusal;   // why the answer refuses, for the log; empty for a page served
};

struct HeadState {
  bool waiting = false;  // the head has not ended yet (and is not too long yet)
  WebOpening opening;
};

// Judges `bytes`, what the connection sent so far.
HeadState JudgeWebHead(std::string_view bytes, const WebPageOptions& page);

}  // namespace tolvan
