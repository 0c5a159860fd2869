#pragma once
// Screen files: <homeDir>\TEXT\<BASE>.ANS / .TVX / .ASC, sent as they are.
#include <string>
#include <string_view>

#include "node/node.h"

namespace tolvan {

std::string ScreenVariant(const Node& node, std::string_view base);
void ShowTextFile(Node& node, std::string_view name);
// ShowTextFile(ScreenVariant(base)).
void ShowScreen(Node& node, std::string_view base);

// The keys heeded while a text is sent: space stops it; P, p or Ctrl-S pauses it until the
// next key; any other key does nothing.
enum class DisplayKey { None, Stop, Pause };
DisplayKey DisplayKeyAction(const std::string& key);
// What of a text file is shown: the text up to its Ctrl-Z, where art ends. The SAUCE record
// and comments that editors put after it are not part of the picture.
std::string_view ShownPart(std::string_view text);
// Blanks the first `blanks` columns of the local screen's status row (row 25), where a text
// shown is not to be mixed with the status bar; the cursor stays where it was.
void BlankStatusRow(Node& node, int blanks);

}  // namespace tolvan
