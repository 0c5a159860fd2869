#pragma once
// The auto-message: one short message the last writer leaves for every caller, shown at
// log-on and from its menu.
#include <string>
#include <vector>

#include "node/node.h"

namespace tolvan {

// <homeDir>\text\auto.msg
std::string AutoMessagePath(const Node& node);

// From the menu it enters the menu again; during the log-on it waits for a key and returns.
void ShowAutoMessage(Node& node);
// Place AutoMessageMenu: R)ead W)rite Q)uit.
void AutoMessageMenu(Node& node);

// The file as the writer stores it: the writer, each line ended by CR, one line end. The
// lines are cleaned of everything but text and colour codes first.
std::string AutoMessageFile(const std::string& writer, const std::vector<std::string>& lines);
// Replaces text/auto.msg as a whole, under the lock.
void SaveAutoMessage(Node& node, const std::vector<std::string>& lines);

}  // namespace tolvan
