// Echomail between two boards over binkd: a post on one board travels to the other, is read
// and answered with a quote there, and the answer travels back. Each board has its own binkd
// on a loopback port; the packets go through tolvan-ftn scan and toss.
#include <gtest/gtest.h>

#include <memory>

#include "ftn/packet.h"
#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/ftn_network.h"
#include "harness/message_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Both files are built from the same two sides, so the addresses, password and directories that
// tolvan-ftn and binkd work with agree. The test calls this once per board with the sides swapped:
// each board's uplink is the other one, and each binkd listens on the very port that its peer's
// node line calls. Both ports must therefore be chosen before either file is written.
void WriteFtnFiles(TestBoard& board, const FtnSide& me, const FtnSide& peer) {
  const std::string ftn = board.Path("ftn");
  board.Write("ftn.cnf", "address = " + me.address + "\nuplink = " + peer.address +
                             "\npassword = " + kFtnPassword + "\ninbound = " + ftn +
                             "/inbound\noutbound = " + ftn + "/outbound\narea TOLVAN.NET 2\n");
  // The 21 after the outbound path is the default zone and matches the zone of both addresses.
  // With send-if-pwd binkd hands files over only in a password-protected session, so the password
  // in the node line has to be the same on both boards; mail from unprotected sessions lands in
  // inbound-unsecure, apart from the inbound that is tossed.
  board.Write("binkd.test.conf",
              "domain fidonet " + ftn + "/outbound 21\naddress " + me.address +
                  "@fidonet\nsysname \"" + me.name + "\"\nsysop \"Sysop\"\nlocation \"Here\"\n"
                  "nodeinfo 115200,TCP,BINKP\ninbound " + ftn + "/inbound\ninbound-nonsecure " +
                  ftn + "/inbound-unsecure\ntemp-inbound " + ftn + "/inbound-partial\nlog " + ftn +
                  "/binkd.log\nloglevel 4\npid-file " + ftn + "/binkd.pid\nlisten 127.0.0.1\niport " +
                  std::to_string(me.binkpPort) + "\nsend-if-pwd\nnode " + peer.address +
                  "@fidonet 127.0.0.1:" + std::to_string(peer.binkpPort) + " " + kFtnPassword + "\n");
}

// Recognises the prompt by the cursor move to row 23, column 61, not by any wording.
bool AtReadPrompt(TestCaller& caller) { return caller.WaitFor("\x1b[23;61H"); }

TEST(Echomail, APostTravelsOverBinkdIsAnsweredAndTheAnswerComesBack) {
  if (!FileExists(kBinkd)) GTEST_SKIP() << "binkd is not installed (scripts/install-deps.sh)";
  FtnSide leaf{"21:1/100", "Board A", FreePort()};
  FtnSide hub{"21:1/1", "Board B", FreePort()};
  TestBoard a, b;
  WriteFtnFiles(a, leaf, hub);
  WriteFtnFiles(b, hub, leaf);
  // The first scans only mark where the bases end.
  ASSERT_EQ(Ftn(a, "scan").status, 0);
  ASSERT_EQ(Ftn(b, "scan").status, 0);
  // Started after the configuration files are written, and declared after the boards so that both
  // servers are destroyed before the boards whose files they use.
  BinkdServer binkdA(a), binkdB(b);
  ASSERT_TRUE(binkdA.Listening());
  ASSERT_TRUE(binkdB.Listening());
  a.StartNode({"NODE1"});
  b.StartNode({"NODE1"});

  TestCaller ann(a.Port());
  ASSERT_TRUE(CallerInNetworkBase(ann, "Ann Author"));
  // The title is typed in lower case and expected as "Hello Net" on the other board. The "|2" in
  // the second line must not show there: the reader is expected to display "Second line.".
  ASSERT_TRUE(PostFromMenu(ann, "", "hello net", {"Greetings from board A.", "Second |2line."}));

  ProgramRun scan = Ftn(a, "scan");
  ASSERT_EQ(scan.status, 0) << scan.output;
  ASSERT_TRUE(Contains(scan.output, "1 messages in ")) << scan.output;
  ProgramRun poll = Poll(a, hub);
  ASSERT_EQ(poll.status, 0) << poll.output;
  ASSERT_EQ(Inbound(b).size(), 1u) << a.Read("ftn/binkd.log");
  // The bytes are kept before the toss, because tossing empties the inbound. They serve three
  // times below: for the message id, for the duplicate packet and as the base of the refused one.
  const std::string delivered = b.Read("ftn/inbound/" + Inbound(b)[0]);
  ProgramRun toss = Ftn(b, "toss");
  ASSERT_EQ(toss.status, 0) << toss.output;
  EXPECT_TRUE(Inbound(b).empty());

  TestCaller bob(b.Port());
  ASSERT_TRUE(CallerInNetworkBase(bob, "Bob Reader"));
  bob.Type("r");
  ASSERT_TRUE(AtReadPrompt(bob));
  // The address in parentheses closes the origin line, the lowest of the texts checked below, so
  // the screen is copied only once the body has been drawn.
  ASSERT_TRUE(bob.WaitForScreen("(21:1/100)")) << bob.Screen().Text();
  std::string screen = bob.Screen().Text();
  EXPECT_TRUE(Contains(screen, "[Msg From]: Ann Author")) << screen;
  EXPECT_TRUE(Contains(screen, "[Msg To]: Everyone")) << screen;
  EXPECT_TRUE(Contains(screen, "[Title]: Hello Net")) << screen;
  EXPECT_TRUE(Contains(screen, "Greetings from board A.")) << screen;
  EXPECT_TRUE(Contains(screen, "Second line.")) << screen;
  EXPECT_TRUE(Contains(screen, "*Origin* [Tolvan Demo BBS]")) << screen;
  EXPECT_TRUE(Contains(screen, " * Origin: Tolvan Demo BBS (21:1/100)")) << screen;
  // The MSGID line is in the packet, as the code below reads it from there, but the reader keeps
  // it off the caller's screen.
  EXPECT_FALSE(Contains(screen, "MSGID")) << screen;

  bob.Type("r");
  ASSERT_TRUE(bob.WaitFor("Quote Previous Msg Into Your Reply?"));
  bob.Type("y");
  ASSERT_TRUE(bob.WaitFor("Reading In Text..."));
  ASSERT_TRUE(ComposeAndSave(bob, "re hello", {"Greetings back from B!"}));
  ASSERT_TRUE(AtReadPrompt(bob));
  bob.Type("q");
  ASSERT_TRUE(bob.WaitFor(kMessagePrompt));

  // The answer goes back the same way, this time with board B calling.
  scan = Ftn(b, "scan");
  // One message, not two: Ann's post is also new in this base since the first scan, but it came in
  // by toss and must not be sent back to where it came from.
  ASSERT_TRUE(Contains(scan.output, "1 messages in ")) << scan.output;
  ASSERT_EQ(Poll(b, leaf).status, 0);
  ASSERT_EQ(Inbound(a).size(), 1u) << b.Read("ftn/binkd.log");
  const std::string answer = a.Read("ftn/inbound/" + Inbound(a)[0]);
  // Skips the 7 characters of "MSGID: " and takes 17: the address "21:1/100" (8), a space (1) and
  // the serial number (8).
  const std::string originalId = delivered.substr(delivered.find("MSGID: ") + 7, 17);
  EXPECT_TRUE(Contains(answer, "\x01REPLY: " + originalId + "\r")) << originalId;
  ASSERT_EQ(Ftn(a, "toss").status, 0);

  // Stepping out of the base and back in counts the message that arrived meanwhile.
  ann.Type("[");
  ASSERT_TRUE(ann.WaitFor(kMessagePrompt));
  ann.Type("]");
  ASSERT_TRUE(ann.WaitFor(kMessagePrompt));
  ann.Type("r");
  ASSERT_TRUE(AtReadPrompt(ann));
  ann.Type("n");
  // Ann's own post is message 1 in her base and the tossed answer is message 2.
  ASSERT_TRUE(ann.WaitFor("[ 2 / 2 ]")) << ann.Screen().Text();
  // The quote makes the answer longer than the text window: it pauses once.
  ASSERT_TRUE(ann.WaitForScreen("[Quoted Message Text]")) << ann.Screen().Text();
  ASSERT_TRUE(ann.WaitFor("Press Any Key")) << ann.Screen().Text();
  // The first page is copied before the key press brings the next one; the checks below then
  // search both pages together, wherever the page break falls. The closing parenthesis in
  // "(21:1/1)" keeps the wait from matching the quoted board's "(21:1/100)".
  screen = ann.Screen().Text();
  ann.Type("x");
  ASSERT_TRUE(ann.WaitForScreen("(21:1/1)")) << ann.Screen().Text();
  screen += ann.Screen().Text();
  EXPECT_TRUE(Contains(screen, "[Msg From]: Bob Reader")) << screen;
  EXPECT_TRUE(Contains(screen, "[Msg To]: Ann Author")) << screen;
  EXPECT_TRUE(Contains(screen, "[Reply To] Hello Net [By] Ann Author")) << screen;
  EXPECT_TRUE(Contains(screen, "Greetings from board A.")) << screen;
  EXPECT_TRUE(Contains(screen, "Greetings back from B!")) << screen;
  EXPECT_TRUE(Contains(screen, " * Origin: Tolvan Demo BBS (21:1/1)")) << screen;

  // Neither board sends the other's message back out.
  EXPECT_TRUE(Contains(Ftn(a, "scan").output, "nothing new to send"));

  // The same packet tossed again stores nothing.
  const std::string before = b.Read("msgs/network.dat");
  // The name is new and the bytes are the same, so the duplicate has to be recognised by the
  // message and not by the file name.
  b.Write("ftn/inbound/again.pkt", delivered);
  toss = Ftn(b, "toss");
  EXPECT_TRUE(Contains(toss.output, "again.pkt from 21:1/100: 0 stored, 1 dupes")) << toss.output;
  EXPECT_EQ(b.Read("msgs/network.dat"), before);

  // A packet with a wrong password goes whole to bad/ and leaves the bases as they were.
  ftn::Packet forged;
  ASSERT_EQ(ftn::ReadPacket(delivered, forged), ftn::PacketError::None);
  forged.header.password = "guessed";
  // Replaces 24 characters with 24: "MSGID: " (7), the address and a space (9), the serial number
  // (8). Without a fresh id the duplicate check alone could keep the base unchanged, and the test
  // would not show that the password was what stopped the message.
  forged.messages[0].text.replace(forged.messages[0].text.find("MSGID: 21:1/100 "), 24,
                                  "MSGID: 21:1/100 feedf00d");
  const std::string forgedBytes = ftn::WritePacket(forged);
  b.Write("ftn/inbound/forged.pkt", forgedBytes);
  toss = Ftn(b, "toss");
  EXPECT_TRUE(Contains(toss.output, "forged.pkt refused: wrong password")) << toss.output;
  EXPECT_TRUE(Contains(b.Read("ftn.log"), "forged.pkt refused: wrong password"));
  EXPECT_EQ(b.Read("ftn/bad/forged.pkt"), forgedBytes);
  EXPECT_TRUE(Inbound(b).empty());
  EXPECT_EQ(b.Read("msgs/network.dat"), before);
}

// Stored with the users when they are added and typed again at log-on, so both uses must share it.
constexpr const char* kCallerPassword = "SECRET7";

// A known caller's call from the banner to the mail check.
std::unique_ptr<TestCaller> CallToMailCheck(const TestBoard& board, const std::string& name) {
  auto caller = std::make_unique<TestCaller>(board.Port());
  // The user must already be on the board. A failed step ends the call and gives null, which is
  // why the tests check the pointer before they use it.
  if (!PassBanner(*caller) || !PassDetection(*caller) ||
      !LogOnToMailCheck(*caller, name, kCallerPassword))
    return nullptr;
  return caller;
}

// The first mail shown at log-on, read to its prompt.
bool AtFirstMail(TestCaller& caller) {
  return caller.WaitFor("Email Waiting!") && PassPause(caller) && caller.WaitFor("ENTER");
}

// Netmail takes another path than a post: the board queues it in ftn/netmail.out, scan turns the
// queue into a packet, binkd carries it, and toss on the other side delivers it to the user's
// mailbox, where it shows at the next log-on.
TEST(Netmail, ACallersNetmailReachesAUserOnTheOtherBoardAndTheAnswerComesBack) {
  if (!FileExists(kBinkd)) GTEST_SKIP() << "binkd is not installed (scripts/install-deps.sh)";
  FtnSide leaf{"21:1/100", "Board A", FreePort()};
  FtnSide hub{"21:1/1", "Board B", FreePort()};
  TestBoard a, b;
  ProgramRun setup = RunSetup(a, leaf, hub);
  ASSERT_EQ(setup.status, 0) << setup.output;
  ASSERT_EQ(RunSetup(b, hub, leaf).status, 0);
  ProgramRun areafix = Ftn(a, "areafix +TOLVAN.NET");
  // The setup leaves no areafix password in ftn.cnf, so the request has to fail with status 1 and
  // name the missing setting.
  EXPECT_EQ(areafix.status, 1);
  EXPECT_TRUE(Contains(areafix.output, "no areafixPassword for 21:1/1 in ftn.cnf")) << areafix.output;
  AddUser(a, 1, "Ann Author", kCallerPassword);
  AddUser(b, 1, "Bob Reader", kCallerPassword);
  BinkdServer binkdA(a), binkdB(b);
  ASSERT_TRUE(binkdA.Listening());
  ASSERT_TRUE(binkdB.Listening());
  a.StartNode({"NODE1"});
  b.StartNode({"NODE1"});
  {
    // The block ends Ann's call before the scan. Board A runs a single node, and her second call
    // below needs it again.
    auto ann = CallToMailCheck(a, "Ann Author");
    ASSERT_TRUE(ann && PassMailbox(*ann) && ann->WaitFor(kMainPrompt));
    ann->Type("e");
    ASSERT_TRUE(ann->WaitFor("[Enter User's Name]"));
    // The part after the @ is the address of the other board. The name is typed in lower case, and
    // scan reports it as "Bob Reader".
    ann->Type("bob reader@21:1/1");
    ann->Enter();
    ASSERT_TRUE(WriteFullScreen(*ann, "Over The Net", {"Hello Bob, from board A."}));
    ASSERT_TRUE(ann->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*ann));
  }
  ProgramRun scan = Ftn(a, "scan");
  ASSERT_EQ(scan.status, 0) << scan.output;
  EXPECT_TRUE(Contains(scan.output, "netmail from Ann Author for Bob Reader@21:1/1 through 21:1/1"))
      << scan.output;
  EXPECT_FALSE(FileExists(a.Path("ftn/netmail.out"))) << "the queue is empty once it is sent";
  ASSERT_EQ(Poll(a, hub).status, 0);
  ASSERT_EQ(Inbound(b).size(), 1u) << a.Read("ftn/binkd.log");
  ftn::Packet sent;
  ASSERT_EQ(ftn::ReadPacket(b.Read("ftn/inbound/" + Inbound(b)[0]), sent), ftn::PacketError::None);
  ASSERT_EQ(sent.messages.size(), 1u);
  const ftn::PackedMessage& netmail = sent.messages[0];
  EXPECT_EQ(netmail.attribute & ftn::kAttributePrivate, ftn::kAttributePrivate);
  // INTL names the destination first and the origin second. The text starts with it, where a
  // post's text starts with an AREA line.
  EXPECT_TRUE(netmail.text.starts_with("\x01INTL 21:1/1 21:1/100\r\x01MSGID: 21:1/100 "))
      << netmail.text;
  const std::string msgid = netmail.text.substr(netmail.text.find("MSGID: ") + 7, 17);
  ASSERT_EQ(Ftn(b, "toss").status, 0);
  {
    SCOPED_TRACE("Bob reads it with its address and answers");
    auto bob = CallToMailCheck(b, "Bob Reader");
    ASSERT_TRUE(bob && AtFirstMail(*bob));
    EXPECT_TRUE(bob->WaitForScreen("NetMail From 21:1/100")) << bob->Screen().Text();
    EXPECT_TRUE(bob->WaitForScreen("From : Ann Author")) << bob->Screen().Text();
    EXPECT_TRUE(bob->WaitForScreen("Hello Bob, from board A.")) << bob->Screen().Text();
    bob->Type("r");
    ASSERT_TRUE(bob->WaitFor("Quote Previous Msg Into Your Reply?"));
    bob->Type("n");
    ASSERT_TRUE(WriteLineEditor(*bob, "Re Net", {"Got it, Ann."}));
    ASSERT_TRUE(PassPause(*bob));
    ASSERT_TRUE(bob->WaitFor("ENTER"));
    bob->Type("q");
    ASSERT_TRUE(bob->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*bob));
  }
  // Read before the scan, which empties the queue. The entry carries the id of Ann's message, from
  // which the REPLY line checked below is made.
  EXPECT_TRUE(Contains(b.Read("ftn/netmail.out"), "Ann Author\r\n21:1/100\r\n" + msgid));
  scan = Ftn(b, "scan");
  ASSERT_TRUE(Contains(scan.output, "for Ann Author@21:1/100 through 21:1/100")) << scan.output;
  ASSERT_EQ(Poll(b, leaf).status, 0);
  ASSERT_EQ(Inbound(a).size(), 1u) << b.Read("ftn/binkd.log");
  EXPECT_TRUE(Contains(a.Read("ftn/inbound/" + Inbound(a)[0]), "\x01REPLY: " + msgid + "\r"));
  ASSERT_EQ(Ftn(a, "toss").status, 0);
  {
    SCOPED_TRACE("Ann finds the answer");
    auto ann = CallToMailCheck(a, "Ann Author");
    ASSERT_TRUE(ann && AtFirstMail(*ann));
    EXPECT_TRUE(ann->WaitForScreen("NetMail From 21:1/1")) << ann->Screen().Text();
    EXPECT_TRUE(ann->WaitForScreen("From : Bob Reader")) << ann->Screen().Text();
    EXPECT_TRUE(ann->WaitForScreen("Got it, Ann.")) << ann->Screen().Text();
    ann->Type("q");
    ASSERT_TRUE(ann->WaitFor(kMainPrompt));
  }
}

}  // namespace
}  // namespace tolvan::test
