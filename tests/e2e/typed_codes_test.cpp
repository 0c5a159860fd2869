// Codes a caller types into a message's title and text and into a file's description
// reach the next caller as typed: a colour still colours, but |P shows "|P" (as the
// look-alike bar), never the reader's own phone.
#include <gtest/gtest.h>

#include "harness/e2e_flows.h"
#include "harness/message_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kFilePrompt = "File Menu/?=Help";
constexpr const char* kSz = "/usr/bin/sz";

// Holds the text back until the prompt has come. When it never comes, nothing is typed and false
// stops the test at that step.
bool TypeAfter(TestCaller& caller, const std::string& wait, const std::string& text) {
  if (!caller.WaitFor(wait)) return false;
  caller.Type(text);
  caller.Enter();
  return true;
}

TEST(TypedCodes, ATitleATextAndADescriptionShowTheirCodesAsTyped) {
  if (!FileExists(kSz)) GTEST_SKIP() << "lrzsz missing";
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    // Ann's caller lives in its own block, so it is gone before Bob calls the one node that was
    // started.
    TestCaller ann(board.Port());
    ASSERT_TRUE(NewCallerAtMessageMenu(ann, "Ann Author"));
    ASSERT_TRUE(PostFromMenu(ann, "", "call |P now", {"|4Red and dial |P, |U."}));
    ann.Type("q");
    ASSERT_TRUE(ann.WaitFor(kMainPrompt));
    ann.Type("f");
    ASSERT_TRUE(ann.WaitFor(kFilePrompt));
    board.Write("ann/RING.TXT", "ring ring");
    ann.Type("u");
    ASSERT_TRUE(ann.WaitFor("Hit Any Key..."));
    ann.Type("x");
    ASSERT_TRUE(ann.WaitFor("Batch Upload"));
    // Refusing the batch leads to the prompts for a name and a description, where the code can be
    // typed.
    ann.Type("n");
    ASSERT_TRUE(TypeAfter(ann, "FileName : ", "ring.txt"));
    ASSERT_TRUE(TypeAfter(ann, "Max 51 Chars!", "ring |P"));
    ASSERT_TRUE(ann.WaitFor("<X>modem CRC"));
    ann.Type("z");
    ASSERT_TRUE(ann.WaitFor("...\r\n"));
    ASSERT_EQ(ann.RunTransfer({kSz, "-q", "RING.TXT"}, board.Path("ann")), 0);
    ASSERT_TRUE(ann.WaitFor(kFilePrompt, 20000));
    ann.Type("g");
    ann.Type("y");
    ASSERT_TRUE(ann.WaitClosed());
  }
  const std::string general = board.Read("msgs/general.dat");
  EXPECT_TRUE(Contains(general, "Call \xb3P Now\r\n")) << general;
  // The stored text keeps |4 as a code, while the bar of |P and |U is already byte 0xB3 in the
  // file. The hex escape ends at P, which is no hex digit.
  EXPECT_TRUE(Contains(general, "|4Red and dial \xb3P, \xb3U.")) << general;
  EXPECT_TRUE(Contains(board.Read("data/general.dat"), "\xb3P")) << board.Read("data/general.dat");

  TestCaller bob(board.Port());
  Applicant reader{.name = "Bob Reader", .phone = "5559876543"};
  ASSERT_TRUE(PassBanner(bob) && PassDetection(bob) && Apply(bob, reader) &&
              ReachMainMenu(bob, true));
  // Only output from here on counts, because Bob's own application comes before this point.
  const size_t from = bob.Transcript().size();
  bob.Type("m");
  ASSERT_TRUE(bob.WaitFor(kMessagePrompt));
  bob.Type("r");
  ASSERT_TRUE(bob.WaitForScreen("[Title]: Call \xb3P Now")) << bob.Screen().Text();
  ASSERT_TRUE(bob.WaitForScreen("Red and dial \xb3P, \xb3U.")) << bob.Screen().Text();
  // Red and bold in the raw bytes show that |4 still worked as a colour.
  EXPECT_TRUE(Contains(bob.Transcript().substr(from), "\x1b[31;1mRed and dial"));
  ASSERT_TRUE(bob.WaitFor("\x1b[23;61H"));
  bob.Type("q");
  ASSERT_TRUE(bob.WaitFor(kMessagePrompt));
  bob.Type("q");
  ASSERT_TRUE(bob.WaitFor(kMainPrompt));
  bob.Type("f");
  ASSERT_TRUE(bob.WaitFor(kFilePrompt));
  bob.Type("l");
  ASSERT_TRUE(bob.WaitForScreen("Ring \xb3P")) << bob.Screen().Text();
  // Line 3 of his record is the phone as the application stored it.
  const std::string record = board.Read("user/2.dat");
  const size_t phoneAt = record.find("\r\n", record.find("\r\n") + 2) + 2;
  const std::string phone = record.substr(phoneAt, record.find("\r\n", phoneAt) - phoneAt);
  // Proves that the right line was cut out; an empty or wrong string would make the search below
  // worthless.
  ASSERT_TRUE(Contains(phone, "987")) << record;
  const std::string stream = bob.Transcript().substr(from);
  // The full stop ties the name to the one after |U in Ann's text, since his bare name may appear
  // elsewhere.
  for (const std::string& leaked : {phone, std::string("Bob Reader.")})
    EXPECT_FALSE(Contains(stream, leaked)) << leaked;
}

}  // namespace
}  // namespace tolvan::test
