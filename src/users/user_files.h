#pragma once
// The caller's own files in the call: the record and extension loaded into the node and saved
// from it, and the new caller's number.
#include "data/status_file.h"
#include "data/user_files.h"
#include "node/node.h"

namespace tolvan {

void LoadUser(Node& node, int number);
void SaveUser(Node& node);
void LoadExtension(Node& node);
void SaveExtension(Node& node);
// Gives the new caller the next number (locked against other nodes), saves the record under
// it and lists the name; returns 0, giving out nothing, when another node listed the same
// name meanwhile.
int AssignUserNumber(Node& node);
// At log-on completion: callers + 1, line 1 = userName/time, line 5 = today. Returns the
// file as it was before (its lastDate tells whether today's callers list starts afresh).
StatusFile RecordLogon(Node& node);

}  // namespace tolvan
