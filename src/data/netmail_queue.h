#pragma once
// Netmail written on the board waits in <home>\ftn\netmail.out until tolvan-ftn scan packs it
// for the uplink: records of seven header lines (from, to, the address it goes to, the MSGID
// it answers, title, date, time), the text, and the record mark line. Appends are whole
// records under the file's lock; the scan takes out exactly what it packed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/board_files.h"
#include "data/ftn_config.h"
#include "data/net_address.h"

namespace tolvan {

// The longest name a packed message carries (its name field is 36 bytes with the NUL).
inline constexpr size_t kNetmailNameMax = 35;

struct Netmail {
  std::string from;
  std::string to;
  NetAddress address;
  std::string replyTo;  // the MSGID answered, or empty
  std::string title;
  std::string date;  // mm-dd-yyyy
  std::string time;  // hh:mm:ss
  std::string text;  // CR LF between lines
};

// "Name@zone:net/node[.point]": the name (1 to 35 characters) and the address; nothing for
// any other text, so a plain user name never becomes netmail.
struct NetmailAddressee {
  std::string name;
  NetAddress address;
};
std::optional<NetmailAddressee> ParseNetmailAddressee(std::string_view typed);

// The board's network settings when ftn.cnf in its working directory is in order.
std::optional<FtnConfig> BoardNetwork(const BoardFiles& board);

std::string NetmailQueuePath(const BoardFiles& board);
void QueueNetmail(const BoardFiles& board, const Netmail& mail);

// What waits, each record with its bytes as stored, for RemoveQueued.
struct QueuedNetmail {
  std::vector<Netmail> mails;
  std::vector<std::string> raw;
};
QueuedNetmail ReadNetmailQueue(const BoardFiles& board);
// Takes out the records of `sent`; what was queued since stays.
void RemoveQueued(const BoardFiles& board, const QueuedNetmail& sent);

// The sender's note a received netmail is stored with: "FTN <address>" and, when it had
// one, its MSGID after a blank. The reply to the mail goes back there.
std::string NetmailNote(const NetAddress& from, std::string_view msgid);
struct NetmailOrigin {
  NetAddress address;
  std::string msgid;
};
std::optional<NetmailOrigin> ParseNetmailNote(std::string_view note);

}  // namespace tolvan
