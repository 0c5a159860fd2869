#pragma once
// Whether the caller's terminal decodes UTF-8, found at the start of the call before the
// first box is drawn, so a UTF-8 caller never gets a CP437 byte.
#include "node/node.h"

namespace tolvan {

// With callerCharset "auto": a terminal that answers the cursor request is sent one
// two-byte UTF-8 character between two requests; one column moved means UTF-8. A terminal
// type known to be a CP437 BBS terminal skips the probe. "utf8" and "cp437" force it; the
// web page's terminal is always UTF-8.
// Switches the line's translation and notes the result in call.charsetFound.
void DetectCharset(Node& node);

}  // namespace tolvan
