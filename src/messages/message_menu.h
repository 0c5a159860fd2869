#pragma once
// The message area: entering it, the message menu loop, the base list and the steps
// between bases.
#include "node/node.h"

namespace tolvan {

// The place Place::MessageMenu: the menu itself when the caller is in the message area
// already (coming back from a command), otherwise EnterMessageArea.
void MessageMenuPlace(Node& node);

// The first base the caller may enter becomes current; then the menu.
void EnterMessageArea(Node& node);
void MessageMenu(Node& node);

// The base list and the "Base #[?]: " prompt.
void ChangeBase(Node& node);
// The next base up (or down) that the caller may enter becomes current. Past the last base
// "Highest Base!" is shown and pastLastBase set; below the first, "Lowest Base!".
void StepBaseUp(Node& node);
void StepBaseDown(Node& node);

// Makes `base` the current base and loads its count.
void SelectBase(Node& node, const MessageBase& base);

}  // namespace tolvan
