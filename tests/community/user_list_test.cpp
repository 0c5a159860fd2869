/*
 * Checks the user list screen against a board directory built for each test. The fixture writes
 * the index user/user.lst and one numbered record file per user, runs UserList, and the tests then
 * read what it put on the local screen, on the line and in the log. The index gives the order and
 * the number that leads to a record.
 */
#include "community/user_list.h"

#include <gtest/gtest.h>

#include "harness/key_script.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// A record of 15 lines with the fields the list shows.
std::string Record(const std::string& name, const std::string& city, const std::string& computer,
                   const std::string& level) {
  return CrLfLines({name, name, "[555]123/4567", "80", computer, "1 Main St", city, "5003",
                    "Tester", "01-02-1970", "A Friend", "Note", "$argon2id$x", level, "Yes"});
}

class UserListTest : public ::testing::Test {
 protected:
  UserListTest() {
    t.node.call.ansi = true;
    t.node.log.Open(t.dir.path() + "/node1.log");
  }
  // The index holds two lines per user, name and number, while the record's file name is the bare
  // number: user 3 is in user/3.dat.
  void AddUsers(int count) {
    std::string list;
    for (int n = 1; n <= count; ++n) {
      const std::string name = "User " + std::to_string(n);
      list += name + "\r\n" + NumberField(n) + "\r\n";
      t.dir.Write("user/" + std::to_string(n) + ".dat",
                  Record(name, "City " + std::to_string(n), "Linux Box", "50"));
    }
    t.dir.Write("user/user.lst", list);
  }
  // UserList may leave by throwing Enter, which must lead to the main menu; another exception
  // fails the test.
  void RunList(std::vector<std::string> keys = {}) {
    Script(t, std::move(keys));
    try {
      UserList(t.node);
    } catch (const Enter& e) {
      EXPECT_EQ(e.place, Place::MainMenu);
    }
  }
  TestNode t;
};

TEST_F(UserListTest, EveryListedUserWithCityComputerAndLevel) {
  t.dir.Write("user/user.lst", "Ann Caller\r\n 1 \r\nBob Writer\r\n 2 \r\n");
  t.dir.Write("user/1.dat", Record("Ann Caller", "Oslo, Norway", "Amiga 500", "50"));
  t.dir.Write("user/2.dat", Record("Bob Writer", "Bergen, Norway", "Linux Box", "99"));
  RunList();
  const std::string screen = t.Local();
  // Columns are padded to fixed widths: 10 + 9 = 19 for the name, 12 + 12 = 24 for the city, 9 +
  // 17 = 26 for the computer.
  EXPECT_NE(screen.find("[Ann Caller" + std::string(9, ' ') + "][Oslo, Norway" +
                        std::string(12, ' ') + "][Amiga 500" + std::string(17, ' ') + "][50]"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("[Bob Writer         ][Bergen, Norway"), std::string::npos);
  EXPECT_NE(t.dir.Read("node1.log").find("[=] Listing UserList [=]"), std::string::npos);
  EXPECT_EQ(t.node.call.activity, "User List");
}

TEST_F(UserListTest, SpaceStopsAfterTheCurrentRow) {
  AddUsers(5);
  // The space is waiting before the list starts, yet the first row still comes out whole.
  t.line.Feed(" ");
  RunList();
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("User 1"), std::string::npos);
  EXPECT_EQ(sent.find("User 2"), std::string::npos);
}

TEST_F(UserListTest, ALongListPausesEveryScreenful) {
  AddUsers(45);
  // One key for each of the two pauses expected in 45 rows; the first falls between users 20 and
  // 21.
  RunList({"x", "x"});
  const std::string sent = t.Sent();
  const size_t first = sent.find("[special 10]");
  const size_t second = sent.find("[special 10]", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(sent.find("User 20 "), first);
  EXPECT_GT(sent.find("User 21 "), first);
  EXPECT_GT(sent.find("User 41 "), second);
  EXPECT_NE(sent.find("User 45 "), std::string::npos);
}

TEST_F(UserListTest, AMissingRecordEndsTheList) {
  AddUsers(3);
  // The index still names user 2, so the list stops at the gap and does not skip on to user 3.
  RemoveFile(t.dir.path() + "/user/2.dat");
  RunList();
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("User 1"), std::string::npos);
  EXPECT_EQ(sent.find("User 3"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test
