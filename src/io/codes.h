#pragma once
// The two-character '|' codes of the output engine: colours and substitutions.
#include <optional>
#include <string>
#include <string_view>

#include "node/node.h"

namespace tolvan {

// The ANSI colour number ("31".."37") of a colour code '1'..'7'; empty for any other letter.
std::string_view ColourForCode(char code);
// The PC colour (9..15) SetColour shows locally for an ANSI number; -1 for an unknown one.
int PcColourFor(std::string_view number);
// The text a substitution letter (either case) stands for; nothing for a letter that is none.
std::optional<std::string> SubstitutionFor(Node& node, char letter);

}  // namespace tolvan
