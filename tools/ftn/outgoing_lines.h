#pragma once
// A caller's line that looks like one of the lines tossers act on (the tear line, the Origin
// line, SEEN-BY, PATH, AREA) would be taken for that line by every board downstream: one
// blank in front makes it plain text again, as other tossers do.
#include <string>
#include <string_view>

namespace ftn {

// The line from `line` to the end of `text` (one line, its CR not yet there) gets a blank in
// front when it starts like a control line.
void NeutraliseControlLine(std::string& text, size_t line);

}  // namespace ftn
