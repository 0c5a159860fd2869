#pragma once
// A caller's line that looks like one of the lines tossers act on (the tear line, the Origin
// line, SEEN-BY, PATH, AREA) would be taken for that line by every board downstream: one
// blank in front makes it plain text again, as other tossers do.
#include <string>
#include <string_view>

namespace ftn {

// `plain` is network text: CR-ended lines. Each line that starts like a control line gets a
// blank in front.
std::string NeutraliseControlLines(std::string_view plain);

}  // namespace ftn
