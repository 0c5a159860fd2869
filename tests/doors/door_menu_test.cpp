#include "doors/door_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <deque>

#include "data/password.h"
#include "doors/line_handover.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// A caller in the door menu: `entries` are typed one line at a time whenever the node waits
// for input; while a door has the line, the clock moves on to `doorEndsAt`.
struct DoorCaller {
  DoorCaller(std::deque<std::string> entries, std::string doorEndsAt)
      : entries(std::move(entries)), doorEndsAt(std::move(doorEndsAt)) {
    CallState& call = t.node.call;
    call.online = true;
    call.userLoaded = true;
    call.connectSpeed = "2400";
    call.minutesLeft = 60;
    t.node.user.userName = "Jane Doe";
    t.node.user.password = HashPassword(t.node.settings, "SECRET7");
    t.clock.time = "10:00:30";
    t.line.onIdle = [this] { Idle(); };
  }
  void Idle() {
    if (t.line.transparent) {
      t.clock.time = doorEndsAt;
    } else if (!entries.empty()) {
      t.line.Feed(entries.front() + "\r");
      entries.pop_front();
    } else {
      t.line.carrier = false;  // the script is over: the caller goes
    }
  }
  void Door(const std::string& name, const std::string& body) {
    std::string path = t.dir.Write("bin/" + name, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }

  TestNode t;
  std::deque<std::string> entries;
  std::string doorEndsAt;
};

TEST(DoorMenu, ADoorRunChargesItsMinutesAndAsksForThePassword) {
  DoorCaller c({"1", "secret7", "q"}, "10:12:05");
  c.Door("door1", "printf 'In The Door\\r\\n'; ls \"$1\" > files.txt; "
                  "[ \"$TOLVAN_DROPFILE\" = \"$1/door.sys\" ] && echo same >> files.txt");
  EXPECT_THROW(DoorMenu(c.t.node), Enter);
  const std::string sent = c.t.Sent();
  EXPECT_NE(sent.find("In The Door"), std::string::npos);
  EXPECT_NE(sent.find("You Spent [ 12 ] Minutes In Door."), std::string::npos) << sent;
  EXPECT_EQ(c.t.node.call.minutesLeft, 48);
  // The drop files were there for the door and are gone after it.
  const std::string seen = c.t.dir.Read("files.txt");
  for (const char* name : {"DORINFO1.DEF", "userinfo.txt", "door.sys", "CALLINFO.BBS"}) {
    EXPECT_NE(seen.find(name), std::string::npos) << name;
    EXPECT_FALSE(FileExists(c.t.dir.path() + "/node1/" + name)) << name;
  }
  EXPECT_NE(seen.find("same"), std::string::npos) << seen;
  // The right password brings the door menu screen back before the prompt.
  size_t password = sent.find("[> Enter Your Password <]");
  ASSERT_NE(password, std::string::npos);
  EXPECT_NE(sent.find("DOORMENU.ASC", password), std::string::npos);
  EXPECT_FALSE(c.t.node.call.inDoorMenu);
  // The line was closed for the door and opened again at the call's speed.
  EXPECT_EQ(c.t.line.openedWith, (std::vector<std::string>{"COM1:2400,n,8,1,ds,cs3000"}));
}

// Doors that refuse the caller run nothing, charge nothing and ask no password; a door whose
// minutes are free costs none.
TEST(DoorMenu, RefusedAndFreeDoorsFromDoorsCnf) {
  DoorCaller c({"H", "F", "secret7", "q"}, "10:12:05");
  c.t.node.call.securityLevel = 10;
  c.t.dir.Write("doors.cnf",
                "[H]\nminLevel = 50\n[F]\ncommand = free one\nchargeMinutes = No\n");
  c.Door("free", "[ \"$2\" = one ] && printf 'Free Door\\r\\n'");
  EXPECT_THROW(DoorMenu(c.t.node), Enter);
  const std::string sent = c.t.Sent();
  EXPECT_NE(sent.find("Sorry, Your Level Is Too Low For That Door."), std::string::npos);
  EXPECT_NE(sent.find("Free Door"), std::string::npos) << sent;
  EXPECT_NE(sent.find("You Spent [ 12 ] Minutes In Door."), std::string::npos);
  EXPECT_EQ(c.t.node.call.minutesLeft, 60);
  EXPECT_EQ(sent.find("[> Enter Your Password <]"), sent.rfind("[> Enter Your Password <]"));
}

TEST(DoorMenu, ThreeWrongPasswordsEndTheCall) {
  DoorCaller c({"9", "one", "two", "three"}, "10:00:40");
  EXPECT_THROW(DoorMenu(c.t.node), CallOver);
  const std::string sent = c.t.Sent();
  EXPECT_NE(sent.find("That Door Is Not Installed."), std::string::npos);
  EXPECT_NE(sent.find("You Spent [ 1 ] Minutes In Door."), std::string::npos);
  EXPECT_NE(sent.find("Sorry, Too Many Tries..."), std::string::npos);
  EXPECT_EQ(c.t.node.call.minutesLeft, 59);
}

TEST(LineHandover, TheLineComesBackAsTheCallWasAnswered) {
  struct Case {
    const char* portLocked;
    const char* lockedPort;
    const char* expected;
  } cases[] = {
      {"No", "COM1:19200", "COM1:2400"},
      {"Yes", "COM1:19200", "COM1:19200"},
      {"yes", "COM1:19200", "COM1:2400"},  // only the exact "Yes" locks the port
  };
  for (const Case& c : cases) {
    TestNode t;
    t.node.config.portLocked = c.portLocked;
    t.node.config.lockedPort = c.lockedPort;
    t.node.call.connectSpeed = "2400";
    ReleaseLine(t.node);
    EXPECT_FALSE(t.line.open);
    t.node.call.connectSpeed = "";  // the saved speed is what counts
    RetakeLine(t.node);
    EXPECT_TRUE(t.line.open);
    ASSERT_EQ(t.line.openedWith.size(), 1u);
    EXPECT_EQ(t.line.openedWith[0], std::string(c.expected) + ",n,8,1,ds,cs3000") << c.portLocked;
    EXPECT_EQ(t.Sent(), "\r\n\r\n");
  }
  // In a local call nobody is on the port, so it is left alone.
  TestNode t;
  t.node.call.localMode = true;
  ReleaseLine(t.node);
  RetakeLine(t.node);
  EXPECT_TRUE(t.line.open);
  EXPECT_TRUE(t.line.openedWith.empty());
}

TEST(LineHandover, TheSysopSeesWhatTheProgramSendsTheCaller) {
  TestNode t;
  t.node.call.online = true;
  t.node.call.connectSpeed = "2400";
  std::string path = t.dir.Write("bin/door5", "#!/bin/sh\nprintf '\\033[2JOn The Sysop Screen'\n");
  chmod(path.c_str(), 0755);
  ProgramResult result = RunWithLine(t.node, {"door5"});
  EXPECT_EQ(result.end, ProgramEnd::Exited);
  EXPECT_NE(t.Sent().find("On The Sysop Screen"), std::string::npos);
  EXPECT_EQ(t.console.screen.RowText(1), "On The Sysop Screen");
}

// A door still running at the daily event is ended then, and so is the call, for the event;
// a door that outlasts the caller's time ends the call with the time-limit screen.
TEST(DoorMenu, TheEventAndTheEndOfTimeEndTheDoorAndTheCall) {
  struct Case {
    int minutesLeft;
    const char* eventTime;
    bool forEvent;
  } cases[] = {{60, "10:00", true}, {0, "04:00", false}};
  for (const Case& k : cases) {
    DoorCaller c({"1"}, "10:00:59");
    c.t.node.call.minutesLeft = k.minutesLeft;
    c.t.node.config.eventTime = k.eventTime;
    c.t.clock.time = "09:59:59";
    c.Door("door1", "sleep 30");
    auto start = std::chrono::steady_clock::now();
    try {
      DoorMenu(c.t.node);
      ADD_FAILURE() << "returned";
    } catch (const CallOver& over) {
      EXPECT_EQ(over.runEvent, k.forEvent);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::string sent = c.t.Sent();
    EXPECT_EQ(sent.find("System Going Down For Daily Event!") != std::string::npos, k.forEvent);
    EXPECT_EQ(sent.find("NOTIME.ASC") != std::string::npos, !k.forEvent) << sent;
  }
}

}  // namespace
}  // namespace tolvan::test
