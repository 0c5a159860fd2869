/*
 * Decides whether the caller may write netmail and queues what they composed. QueueComposedNetmail
 * does not repeat the check, so a flow must first get an empty answer from NetmailRefusal.
 */
#include "mail/netmail.h"

namespace tolvan {

std::string NetmailRefusal(Node& node) {
  if (!BoardNetwork(node)) return "This Board Carries No NetMail!";
  // The minimum itself is enough: with netmailMinLevel 50, level 49 is refused and 50 passes.
  if (node.call.securityLevel < node.settings.netmailMinLevel) return "Your Level Sends No NetMail!";
  return "";
}

std::string NetmailAddresseeText(const NetmailAddressee& to) {
  return to.name + "@" + FormatAddress(to.address);
}

void QueueComposedNetmail(Node& node, const NetmailAddressee& to, const std::string& replyTo) {
  const MessageState& m = node.call.messages;
  QueueNetmail(node, Netmail{node.user.userName, to.name, to.address, replyTo, m.composeTitle,
                             node.clock.DateText(), node.clock.TimeText(), m.composeText});
  node.WriteLog("[//] NetMail Queued For " + NetmailAddresseeText(to) + " [\\\\]");
}

}  // namespace tolvan
