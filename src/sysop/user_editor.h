#pragma once
// The sysop's editor of a user record: the caller's own, or another user's after a transfer
// (the call then runs as that user).
#include <optional>
#include <string>

#include "node/node.h"

namespace tolvan {

// From the sysop menu or the local console menu; returns there when the sysop quits.
void UserEditor(Node& node);

// Writes node.user under the user-record lock. `onDisk` is the file as it was when the editor
// read it; when another node rewrote it meanwhile, this write replaces that one whole and the
// node log says so. Afterwards `onDisk` is the file as written.
void SaveEditedUser(Node& node, std::optional<std::string>& onDisk);

}  // namespace tolvan
