/*
 * Checks a request to an uplink's AreaFix and queues it as one netmail. AreafixRefusal has to come
 * first: QueueAreafix takes the uplink by reference and repeats none of the checks on password or
 * commands.
 */
#include "ftn/areafix.h"

#include "data/netmail_queue.h"

namespace ftn {

namespace {

// "+TAG", "-TAG", "TAG", "%COMMAND [argument]": printable, without the bytes that would end
// the line or the message.
bool IsCommand(const std::string& c) {
  if (c.empty() || c.size() > 72) return false;
  // Read as unsigned, so bytes from 0x80 up fail the upper bound instead of turning negative.
  for (unsigned char b : c)
    if (b < ' ' || b >= 0x7F) return false;
  return c.front() != ' ';
}

}  // namespace

std::string AreafixRefusal(const tolvan::Uplink* uplink, const std::vector<std::string>& commands) {
  if (!uplink) return "no such uplink in ftn.cnf";
  if (uplink->areafixPassword.empty())
    return "no areafixPassword for " + FormatAddress(uplink->address) + " in ftn.cnf";
  if (commands.empty()) return "no request: give +TAG, -TAG, %LIST, %QUERY ...";
  for (const std::string& c : commands)
    if (!IsCommand(c)) return "\"" + c + "\" is no AreaFix command";
  return "";
}

void QueueAreafix(Board& board, const tolvan::Uplink& uplink,
                  const std::vector<std::string>& commands) {
  std::string text;
  // The line end goes between commands, not after the last: "+A" and "-B" become "+A\r\n-B".
  for (const std::string& c : commands) text += (text.empty() ? "" : "\r\n") + c;
  tolvan::QueueNetmail(board.files(),
                       {board.identity().sysopName, kAreafixName, uplink.address, "",
                        uplink.areafixPassword, board.clock().DateText(), board.clock().TimeText(),
                        text});
}

}  // namespace ftn
