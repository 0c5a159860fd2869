#pragma once
// Whether the caller's terminal decodes UTF-8, found at the start of the call before the
// first box is drawn, so a UTF-8 caller never gets a CP437 byte. Both steps switch the line's
// translation and note the result in call.charsetFound.
#include "node/node.h"

namespace tolvan {

// Decides where the terminal need not be asked: "utf8" and "cp437" in callerCharset force
// it, the web page's terminal is always UTF-8, a terminal type known to be a CP437 BBS
// terminal is CP437 (a local call has no charset). Logs an SSH caller's user name and
// terminal. False when the terminal must be probed.
bool DecideCharsetAtOnce(Node& node);
// The probe of callerCharset "auto": a terminal that answers the cursor request is sent one
// two-byte UTF-8 character between two requests; one column moved means UTF-8. It is sent
// behind plain ASCII text (the banner), which shows the same either way, so the caller need
// not wait for it. True when the caller pressed Enter while it waited for the terminal.
bool ProbeCharset(Node& node);

}  // namespace tolvan
