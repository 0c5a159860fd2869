#pragma once
// The board's side of offline mail for one caller (node.user loaded): the packet of what is
// new since the last download, and the posting of uploaded replies. Both read and write the
// bases and mailboxes through the node's own stores.
#include <string>
#include <vector>

#include "node/node.h"
#include "qwk/offline_state.h"
#include "qwk/packet_writer.h"
#include "qwk/reply_reader.h"

namespace tolvan::qwk {

// user/<n>.qwk, read and written under its lock.
std::string StatePath(const Node& node, int userNumber);
OfflineState LoadState(const Node& node, int userNumber);
void SaveState(const Node& node, int userNumber, const OfflineState& state);

struct NewMail {
  std::vector<Conference> conferences;  // 0 (the caller's mail) and every base they may enter
  std::vector<PacketMessage> messages;
  OfflineState advanced;  // the state once the packet has been received
  bool more = false;      // the limit held some messages back for the next packet
};

// Every message after the caller's marks in the chosen bases they may enter, and the mails
// not packed before, up to `limit` messages.
NewMail CollectNewMail(Node& node, int userNumber, const OfflineState& state, int limit);

// The header of a packet for the caller, dated now.
PacketHeader MakePacketHeader(Node& node, const std::string& qwkId);

// The packet's files: the collected messages and the sysop's optional screens.
std::vector<PacketFile> PacketFiles(Node& node, const std::string& qwkId, const NewMail& mail);

struct TossReport {
  std::vector<std::string> lines;    // for the caller, one per reply
  std::vector<std::string> refused;  // for the node log, one per refused reply
  int posted = 0;
};

// Posts the replies as the caller (whatever name a reply's header holds): public ones into
// their bases, conference 0 and private ones into the addressee's mailbox. Replies posted
// by an earlier upload are skipped; each posted one is noted at once.
TossReport TossReplies(Node& node, int userNumber, const ReplyFile& replies);

}  // namespace tolvan::qwk
