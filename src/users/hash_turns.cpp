#include "users/hash_turns.h"

#include <memory>
#include <string_view>
#include <system_error>

#include "data/password.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "os/slot_lock.h"

namespace tolvan {

namespace {

constexpr const char* kSlotFile = "\\data\\hashslots.lck";
constexpr std::string_view kOneMoment = "One Moment...";

void ShowWaiting(Node& node) {
  const bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  PrintPlain(node, kOneMoment);
  node.call.noLineEnd = noLineEnd;
  node.line.Flush();
  node.console.Refresh();
}

void EraseWaiting(Node& node) {
  for (size_t i = 0; i < kOneMoment.size(); ++i) {
    SendToCaller(node, "\b \b");
    StepBackLocal(node);
  }
}

// A board whose slot file cannot be made (no data folder, no right to write there) still
// lets its callers in, with the hashes unbounded; the log says so.
std::unique_ptr<SlotLock> TakeTurn(Node& node) {
  // The caller sees the answer to the prompt before the wait for the hash.
  node.line.Flush();
  const std::string path = node.HomePath(kSlotFile);
  const int slots = node.settings.maxConcurrentHashes;
  try {
    auto slot = SlotLock::Take(path, slots, 0);
    if (slot) return slot;
    ShowWaiting(node);
    slot = SlotLock::Take(path, slots, -1);
    EraseWaiting(node);
    return slot;
  } catch (const std::system_error&) {
    node.WriteLog("[!] Cannot Open " + path + ": Password Hashes Are Not Counted [!]");
    return nullptr;
  }
}

}  // namespace

bool PasswordMatchesInTurn(Node& node, const std::string& stored, const std::string& typed) {
  if (!IsPasswordHash(stored)) return PasswordMatches(stored, typed);
  auto turn = TakeTurn(node);
  return PasswordMatches(stored, typed);
}

std::string HashPasswordInTurn(Node& node, const std::string& upperCased) {
  auto turn = TakeTurn(node);
  return HashPassword(node.settings, upperCased);
}

}  // namespace tolvan
