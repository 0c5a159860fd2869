#pragma once
// Failed log-ons: one node-log line each in a fixed form, with the caller's address and the
// time (for the sysop and for fail2ban, packaging/fail2ban), and the count that the board's
// nodes share (data/logon_failures.h).
#include <string>

#include "node/node.h"

namespace tolvan {

// The caller's network address; empty in a local call and on a serial line.
std::string CallerAddress(Node& node);
// " From <address> At [hh:mm:ss/mm-dd-yyyy]"; "Local" for the sysop's keyboard and "Modem"
// for a serial line stand for the address.
std::string LogonFailureWhere(Node& node);
// Writes "%%% ILLEGAL LOGON %%% [<userName>] <what>" + LogonFailureWhere and counts the
// failure for the account and the address.
void NoteFailedLogon(Node& node, const std::string& userName, const std::string& what);

}  // namespace tolvan
