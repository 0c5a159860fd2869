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

}  // namespace tolvan
