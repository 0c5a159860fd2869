#include "io/codes.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

void ApplyTypedCode(Node& node) {
  CallState& call = node.call;
  // The message reader fetches the code key itself and leaves it in lastKey.
  if (!call.codeKeyHeld) ReadKey(node);
  call.noLineEnd = true;
  char key = call.lastKey.size() == 1 ? call.lastKey[0] : 0;
  if (std::string_view colour = ColourForCode(key); !colour.empty()) {
    SetColour(node, colour);
  } else if (key == 'U' || key == 'u' || key == 'A' || key == 'a') {
    PrintCoded(node, *SubstitutionFor(node, key));
  } else if (key != 'L' && key != 'l') {
    if (auto value = SubstitutionFor(node, key)) PrintPlain(node, *value);
  }
  call.codeHandled = true;
  call.codeKeyHeld = false;
}

}  // namespace tolvan
