#pragma once
// A caller's line that looks like one of the lines tossers act on (the tear line, the Origin
// line, SEEN-BY, PATH, AREA) would be taken for that line by every board downstream: one
// blank in front makes it plain text again, as other tossers do.
#include <string>
#include <string_view>

namespace ftn {

// `text` holds network text (CR-ended lines) from `from` on: each of those lines that starts
// like a control line gets a blank in front.
void NeutraliseControlLines(std::string& text, size_t from);

}  // namespace ftn
