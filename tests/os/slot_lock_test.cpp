/*
 * Checks that a fixed number of slots is shared out between holders, each slot to one at a time,
 * and that a slot returns when its holder is destroyed or its process dies.
 */
#include "os/slot_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

TEST(SlotLock, GivesOutEachSlotOnceAndTakesItBackWhenReleased) {
  TempDir dir;
  const std::string path = dir.path() + "/slots.lck";
  auto first = SlotLock::Take(path, 2, 0);
  auto second = SlotLock::Take(path, 2, 0);
  ASSERT_TRUE(first && second);
  // Compared as a set, since the order in which slots are given out does not matter.
  EXPECT_EQ((std::set<int>{first->Slot(), second->Slot()}), (std::set<int>{0, 1}));
  EXPECT_EQ(SlotLock::Take(path, 2, 0), nullptr);
  EXPECT_EQ(SlotLock::Take(path, 2, 30), nullptr);  // waited, none came free
  const int freed = first->Slot();
  first.reset();
  auto again = SlotLock::Take(path, 2, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Slot(), freed);
}

// A process that ends, however it ends, gives its slot back.
TEST(SlotLock, AProcessThatEndsGivesItsSlotBack) {
  TempDir dir;
  const std::string path = dir.path() + "/slots.lck";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    auto slot = SlotLock::Take(path, 1, 0);
    char c = slot ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    // The child keeps its slot until it is killed. SIGKILL cannot be caught, so no destructor runs
    // and the system itself has to free the slot.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(SlotLock::Take(path, 1, 0), nullptr);
  kill(child, SIGKILL);
  // Waiting first makes sure that the process is gone before its slot is asked for.
  waitpid(child, nullptr, 0);
  EXPECT_NE(SlotLock::Take(path, 1, 0), nullptr);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace tolvan::test
