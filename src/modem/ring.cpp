#include "io/modem_line.h"
#include "io/output.h"
#include "modem/answer.h"
#include "modem/console_screen.h"
#include "modem/ring_back.h"

namespace tolvan {

namespace {
// The bytes of one reply follow each other closely; a reply cut short is no RING.
constexpr int kReplyByteMs = 1000;
}  // namespace

AnswerOutcome HandleRing(Node& node) {
  for (;;) {
    int byte = ReadModemByte(node, kReplyByteMs);
    if (byte < 0 || byte == '3') return AnswerOutcome::BackToWaiting;
    if (byte == '\r' || byte == '\n' || byte == ' ') continue;
    if (byte == '2') break;
    ReadModemByte(node, kReplyByteMs);
  }
  // The answer completes this log line with the connect reply.
  node.WriteLogPiece("\xFE Incoming Call At [" + node.clock.TimeText() + "][" +
                     node.clock.DateText() + "] ...");
  node.WriteLogPiece(" Modem (2)");
  ShowModemReply(node, "[2]");
  return node.ringBack.on ? RingBackRule(node) : AnswerCall(node);
}

}  // namespace tolvan
