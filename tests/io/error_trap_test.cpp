/*
 * Checks how a failure becomes an error code and what the trap then does with that code.
 * ErrorCodeFor and ErrorText are compared against a table, while GeneralErrorTrap runs on a
 * TestNode whose logs and sent bytes are read back. The trap leaves by an exception in these
 * tests, and the exception's type tells a restart of the node from a return to a menu.
 */
#include "io/error_trap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "harness/test_node.h"
#include "os/failure.h"

namespace tolvan::test {
namespace {

// Takes any copyable value, not just exceptions, so the table can include a thrown int, which has
// to end up as code 51.
template <typename E>
std::exception_ptr Failure(E e) {
  return std::make_exception_ptr(e);
}

std::system_error Errno(int err) { return std::system_error(err, std::generic_category(), "x"); }

TEST(ErrorTrap, FailuresMapOntoTheSystemsErrorKinds) {
  struct Case {
    std::exception_ptr failure;
    int code;
    const char* text;
  } cases[] = {
      {Failure(Errno(ENOENT)), 53, "File Not Found"},
      {Failure(Errno(ENOSPC)), 61, "Disk Full"},
      {Failure(InputPastEnd("short")), 62, "Input Past End"},
      {Failure(Errno(ENAMETOOLONG)), 64, "Bad File Name"},
      {Failure(Errno(EACCES)), 75, "Path/File Access Error"},
      {Failure(Errno(ENOTDIR)), 76, "Path Not Found"},
      {Failure(Errno(EIO)), 25, "Device Fault"},
      {Failure(std::bad_alloc()), 7, "Out Of Memory"},
      {Failure(DeviceTimeout("slow")), 24, "Device Timeout"},
      {Failure(CarrierLost("gone")), 57, "Carrier Lost"},
      {Failure(std::overflow_error("big")), 6, "Overflow"},
      {Failure(42), 51, "Internal Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorCodeFor(c.failure), c.code) << c.text;
    EXPECT_EQ(ErrorText(c.code), c.text);
  }
  // A code without a text gives an empty string.
  EXPECT_EQ(ErrorText(28), "");
}

TEST(ErrorTrap, ReportsLogsSavesTimeAndRestarts) {
  TestNode t;
  t.node.log.Open(t.dir.path() + "/node1.log");
  t.node.call.online = true;
  t.node.call.ansi = true;
  t.node.call.activity = "Main Menu";
  t.clock.time = "10:11:12";
  bool saved = false;
  // The hook looks at the extension at the moment of saving, so the call's date must already be in
  // it by then.
  t.node.hooks.saveExtension = [&](Node& n) { saved = n.ext.lastCallDate == "12-22-2026"; };
  t.line.Feed("x");  // the key for the pause prompt
  EXPECT_THROW(GeneralErrorTrap(t.node, 53), RestartNode);
  EXPECT_TRUE(saved);
  const std::string line = "In (Main Menu) [File Not Found]  [12-22-2026/10:11:12]";
  EXPECT_EQ(t.dir.Read("error.log"), line + "\r\n");
  EXPECT_NE(t.dir.Read("node1.log").find(line + "\r\n"), std::string::npos);
  std::string sent = t.Sent();
  EXPECT_NE(sent.find("[ A Critical Error Has Occurred! ]"), std::string::npos);
  EXPECT_NE(sent.find("[File Not Found]  [12-22-2026/10:11:12]"), std::string::npos);
  EXPECT_NE(sent.find("Please Inform Your SysOp!"), std::string::npos);
}

TEST(ErrorTrap, ItsOwnFailingWritesDoNotStopTheReport) {
  TestNode t;
  t.node.log.Open(t.dir.path() + "/node1.log");
  t.node.call.online = true;
  t.node.call.activity = "Main Menu";
  // The save fails here and so does the append to error.log, which leaves the node log and the
  // caller's screen to carry the report.
  t.node.hooks.saveExtension = [](Node&) { throw Errno(ENOSPC); };
  std::filesystem::create_directory(t.dir.path() + "/error.log");  // cannot be appended to
  t.line.Feed("x");
  EXPECT_THROW(GeneralErrorTrap(t.node, 61), RestartNode);
  EXPECT_NE(t.Sent().find("[Disk Full]  ["), std::string::npos);
  EXPECT_NE(t.dir.Read("node1.log").find("In (Main Menu) [Disk Full]  ["), std::string::npos);
  EXPECT_TRUE(t.line.input.empty());  // the pause still waited for its key
}

TEST(ErrorTrap, ADeviceTimeoutWaitsAndGoesOn) {
  TestNode t;
  t.node.call.online = true;
  t.node.call.userLoaded = true;
  try {
    GeneralErrorTrap(t.node, 24);
    // Reached only if the trap returns normally, which would let the interrupted code run on.
    ADD_FAILURE();
  } catch (const Enter& e) {
    // With a user loaded, the call resumes at the main menu instead of restarting the node.
    EXPECT_EQ(e.place, Place::MainMenu);
  }
  EXPECT_EQ(t.clock.pausedMs, 2000);
  EXPECT_FALSE(std::filesystem::exists(t.dir.path() + "/error.log"));
}

}  // namespace
}  // namespace tolvan::test
