/*
 * Notes a failed log-on twice, first as a line in the node's log and then as a record in the
 * failures file. Both use CallerAddress, but only the log line puts a word in place of an empty
 * address.
 */
#include "users/failed_logons.h"

#include <ctime>
#include <system_error>

#include "data/logon_failures.h"

namespace tolvan {

std::string CallerAddress(Node& node) {
  return node.call.localMode ? "" : node.line.Peer().address;
}

std::string LogonFailureWhere(Node& node) {
  std::string address = CallerAddress(node);
  if (address.empty()) address = node.call.localMode ? "Local" : "Modem";
  return " From " + address + " At [" + node.clock.TimeText() + "/" + node.clock.DateText() + "]";
}

void NoteFailedLogon(Node& node, const std::string& userName, const std::string& what) {
  node.WriteLog("%%% ILLEGAL LOGON %%% [" + userName + "] " + what + LogonFailureWhere(node));
  // The log line is already written, so a std::system_error here is logged too and does not reach
  // the caller.
  try {
    RecordLogonFailure(node.WorkPath(kLogonFailuresFile), userName, CallerAddress(node),
                       std::time(nullptr));
  } catch (const std::system_error&) {
    node.WriteLog("[**] Cannot Write " + std::string(kLogonFailuresFile) + " [**]");
  }
}

}  // namespace tolvan
