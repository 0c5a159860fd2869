#pragma once
// text/callers.txt: the day's callers.
#include <string>

#include "config/node.h"

namespace tolvan {

// `previousDate` is status.dat's last log-on date as it was before this log-on.
void AddTodaysCaller(Node& node, const std::string& previousDate);
void ListTodaysCallers(Node& node);

}  // namespace tolvan
