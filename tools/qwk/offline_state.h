#pragma once
// What the offline-mail program keeps for one caller, user/<n>.qwk: the bases chosen for
// packets, the last message packed in each base, the mails already packed and the replies
// already posted. CR LF lines, one fact each:
//   CHOSEN 1 3 4        the bases chosen (no line: the caller never chose, every base goes in)
//   BASE 3 17 <print>   base 3: last packed message number 17 and its fingerprint
//   MAIL <print>        a mail already packed
//   POSTED <print>      a reply already posted
//   OWN <print>         a message the caller's reply became, left out of their packets
// Message numbers shift when a base purges its oldest message, so the fingerprint of the
// message (its header lines and text) is what marks the place; the number only speeds the
// search.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::qwk {

struct BaseMark {
  int number = 0;
  std::string fingerprint;
};

struct OfflineState {
  std::optional<std::set<int>> chosen;
  std::map<int, BaseMark> marks;
  std::set<std::string> mailSent;
  std::vector<std::string> posted;  // oldest first
  std::set<std::string> own;        // fingerprints of the stored messages, as the packer takes them
};

// The most posted-reply fingerprints kept.
inline constexpr size_t kPostedKept = 2000;

OfflineState ParseOfflineState(std::string_view bytes);
std::string FormatOfflineState(const OfflineState& state);

// Whether base `number` goes into packets.
bool BaseChosen(const OfflineState& state, int number);

}  // namespace tolvan::qwk
