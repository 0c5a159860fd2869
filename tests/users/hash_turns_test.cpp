#include "users/hash_turns.h"

#include <gtest/gtest.h>

#include <thread>

#include "data/password.h"
#include "harness/test_node.h"
#include "os/slot_lock.h"

namespace tolvan::test {
namespace {

// With every slot taken the caller is told to wait; the check runs once a slot comes free,
// and the note is erased again.
TEST(HashTurns, ACheckWaitsForAFreeSlotWithTheCallerTold) {
  TestNode t;
  t.node.settings.maxConcurrentHashes = 1;
  const std::string hash = HashPassword(t.node.settings, "ZEBRA7");
  const std::string slots = t.dir.path() + "/data/hashslots.lck";

  EXPECT_TRUE(PasswordMatchesInTurn(t.node, hash, "ZEBRA7"));
  EXPECT_EQ(t.Sent(), "");  // a free slot: nothing to tell

  auto held = SlotLock::Take(slots, 1, 0);
  ASSERT_TRUE(held);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.reset();
  });
  EXPECT_FALSE(PasswordMatchesInTurn(t.node, hash, "ZEBRA8"));
  release.join();
  std::string erase;
  for (int i = 0; i < 13; ++i) erase += "\b \b";
  EXPECT_EQ(t.Sent(), "One Moment..." + erase);

  // A password from an older installation, still in the clear, takes no slot.
  held = SlotLock::Take(slots, 1, 0);
  EXPECT_TRUE(PasswordMatchesInTurn(t.node, "PLAIN", "PLAIN"));
  // A hash made for a record waits its turn the same way.
  std::thread releaseAgain([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held.reset();
  });
  EXPECT_TRUE(PasswordMatches(HashPasswordInTurn(t.node, "NEWPW"), "NEWPW"));
  releaseAgain.join();
  EXPECT_EQ(t.Sent(), "One Moment..." + erase);
}

}  // namespace
}  // namespace tolvan::test
