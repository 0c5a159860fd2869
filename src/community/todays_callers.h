#pragma once
// text/callers.txt: the day's callers.
#include <string>

#include "node/node.h"

namespace tolvan {

// `previousDate` is status.dat's last log-on date as it was before this log-on.
void AddTodaysCaller(Node& node, const std::string& previousDate);
void ListTodaysCallers(Node& node);  // ends by entering the main menu

std::string CallersFilePath(const Node& node);
// The caller lines below the three headings; 0 when there is no list.
int CountTodaysCallers(const Node& node);

}  // namespace tolvan
