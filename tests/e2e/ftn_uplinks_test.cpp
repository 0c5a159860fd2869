// A board with two uplinks in two zones, each hub a board of its own with its own binkd: each
// area of the board travels to its own uplink only and comes back from it into its own base,
// and netmail for the other zone goes through that zone's uplink.
#include <gtest/gtest.h>

#include "ftn/packet.h"
#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/ftn_network.h"
#include "harness/message_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// A second uplink added after setup, as the sysop adds one: our address in its zone, its
// block in ftn.cnf with the area it carries, and binkd's node line and AKA for it.
void AddUplink(const TestBoard& board, const FtnSide& aka, const FtnSide& uplink,
               const std::string& area) {
  board.Write("ftn.cnf", board.Read("ftn.cnf") + "\naddress = " + aka.address + "\nuplink " +
                             uplink.address + "\n  password = " + kFtnPassword + "\n  area " +
                             area + "\n");
  board.Write("binkd.test.conf", board.Read("binkd.test.conf") + "address " + aka.address +
                                     "@fidonet\nnode " + uplink.address + "@fidonet 127.0.0.1:" +
                                     std::to_string(uplink.binkpPort) + " " + kFtnPassword + "\n");
}

// The one packet binkd brought into the board's inbound.
ftn::Packet OnlyPacket(const TestBoard& board) {
  ftn::Packet packet;
  const std::vector<std::string> names = Inbound(board);
  EXPECT_EQ(names.size(), 1u) << board.Read("ftn/binkd.log");
  if (names.size() == 1) {
    EXPECT_EQ(ftn::ReadPacket(board.Read("ftn/inbound/" + names[0]), packet),
              ftn::PacketError::None);
  }
  return packet;
}

TEST(Echomail, TwoUplinksEachCarryTheirOwnAreaBothWays) {
  if (!FileExists(kBinkd)) GTEST_SKIP() << "binkd is not installed (scripts/install-deps.sh)";
  const FtnSide a{"21:1/100", "Board A", FreePort()};
  const FtnSide aFar{"22:5/100", "Board A", a.binkpPort};
  const FtnSide b{"21:1/1", "Board B", FreePort()};
  const FtnSide c{"22:5/1", "Board C", FreePort()};
  TestBoard boardA, boardB, boardC;
  // A carries TOLVAN.NET (base 2) from B and FAR.NET (its base 1) from C; each hub carries
  // its area in its own base 2.
  ProgramRun run = RunSetup(boardA, a, b);
  ASSERT_EQ(run.status, 0) << run.output;
  AddUplink(boardA, aFar, c, "FAR.NET 1");
  ASSERT_EQ(RunSetup(boardB, b, a).status, 0);
  ASSERT_EQ(RunSetup(boardC, c, aFar, "FAR.NET:2").status, 0);
  run = Ftn(boardA, "scan");
  ASSERT_TRUE(Contains(run.output, "area FAR.NET: first scan")) << run.output;
  BinkdServer binkdA(boardA), binkdB(boardB), binkdC(boardC);
  ASSERT_TRUE(binkdA.Listening() && binkdB.Listening() && binkdC.Listening());
  boardA.StartNode({"NODE1"});
  boardB.StartNode({"NODE1"});
  boardC.StartNode({"NODE1"});
  {
    SCOPED_TRACE("Ann posts in both areas of A and writes netmail into zone 22");
    TestCaller ann(boardA.Port());
    ASSERT_TRUE(NewCallerAtMessageMenu(ann, "Ann Author"));
    ASSERT_TRUE(PostFromMenu(ann, "", "far post", {"For zone 22 only."}));
    ann.Type("]");
    ASSERT_TRUE(ann.WaitFor("Network") && ann.WaitFor(kMessagePrompt));
    ASSERT_TRUE(PostFromMenu(ann, "", "near post", {"For zone 21 only."}));
    ann.Type("q");
    ASSERT_TRUE(ann.WaitFor(kMainPrompt));
    ann.Type("e");
    ASSERT_TRUE(ann.WaitFor("[Enter User's Name]"));
    ann.Type("far pal@22:5/7");
    ann.Enter();
    ASSERT_TRUE(WriteFullScreen(ann, "Far Away", {"Netmail for zone 22."}));
    ASSERT_TRUE(ann.WaitFor(kMainPrompt));
  }
  run = Ftn(boardA, "scan");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "netmail from Ann Author for Far Pal@22:5/7 through 22:5/1"))
      << run.output;
  ASSERT_EQ(Poll(boardA, b).status, 0);
  ASSERT_EQ(Poll(boardA, c).status, 0);
  {
    SCOPED_TRACE("B gets the TOLVAN.NET post only");
    const ftn::Packet toB = OnlyPacket(boardB);
    EXPECT_EQ(ftn::FormatAddress(toB.header.from), "21:1/100");
    ASSERT_EQ(toB.messages.size(), 1u);
    EXPECT_TRUE(toB.messages[0].text.starts_with("AREA:TOLVAN.NET\r")) << toB.messages[0].text;
    EXPECT_TRUE(Contains(toB.messages[0].text, "For zone 21 only.")) << toB.messages[0].text;
  }
  {
    SCOPED_TRACE("C gets the FAR.NET post and the netmail, from A's address in zone 22");
    const ftn::Packet toC = OnlyPacket(boardC);
    EXPECT_EQ(ftn::FormatAddress(toC.header.from), "22:5/100");
    ASSERT_EQ(toC.messages.size(), 2u);
    EXPECT_TRUE(toC.messages[0].text.starts_with("AREA:FAR.NET\r")) << toC.messages[0].text;
    EXPECT_TRUE(Contains(toC.messages[0].text, "For zone 22 only."));
    EXPECT_TRUE(Contains(toC.messages[0].text, " * Origin: Tolvan Demo BBS (22:5/100)\r"));
    EXPECT_TRUE(toC.messages[1].text.starts_with("\x01INTL 22:5/7 22:5/100\r"))
        << toC.messages[1].text;
  }
  run = Ftn(boardB, "toss");
  EXPECT_TRUE(Contains(run.output, "from 21:1/100: 1 stored, 0 dupes, 0 bad mail")) << run.output;
  run = Ftn(boardC, "toss");
  EXPECT_TRUE(Contains(run.output, "from 22:5/100: 1 stored, 0 dupes, 1 bad mail")) << run.output;
  // C passes on no netmail for others: it keeps it, saying why.
  EXPECT_TRUE(Contains(boardC.Read("ftn/badmail.log"),
                       "=== netmail for 22:5/7, not this board (transit netmail is not passed on)"));
  EXPECT_TRUE(Contains(boardB.Read("msgs/network.dat"), "For zone 21 only."));
  EXPECT_FALSE(Contains(boardB.Read("msgs/network.dat"), "For zone 22 only."));
  EXPECT_TRUE(Contains(boardC.Read("msgs/network.dat"), "For zone 22 only."));
  EXPECT_FALSE(Contains(boardC.Read("msgs/network.dat"), "For zone 21 only."));

  for (TestBoard* hub : {&boardB, &boardC}) {
    SCOPED_TRACE(hub == &boardB ? "a post on B" : "a post on C");
    TestCaller caller(hub->Port());
    ASSERT_TRUE(CallerInNetworkBase(caller, "Hub Caller"));
    ASSERT_TRUE(PostFromMenu(caller, "", "from hub",
                             {hub == &boardB ? "Written on hub B." : "Written on hub C."}));
    run = Ftn(*hub, "scan");
    ASSERT_TRUE(Contains(run.output, "1 messages in ")) << run.output;
  }
  // A fetches what both hubs hold for it in one binkd run, as its timer does.
  run = Ftn(boardA, "poll");
  ASSERT_TRUE(Contains(run.output, "binkd calls 22:5/1 at its next rescan")) << run.output;
  ASSERT_EQ(InBoard(boardA, std::string(kBinkd) + " -p -q binkd.test.conf").status, 0);
  EXPECT_EQ(Inbound(boardA).size(), 2u) << boardA.Read("ftn/binkd.log");
  run = Ftn(boardA, "toss");
  EXPECT_TRUE(Contains(run.output, "from 21:1/1: 1 stored, 0 dupes, 0 bad mail")) << run.output;
  EXPECT_TRUE(Contains(run.output, "from 22:5/1: 1 stored, 0 dupes, 0 bad mail")) << run.output;
  EXPECT_TRUE(Inbound(boardA).empty());
  const std::string network = boardA.Read("msgs/network.dat");
  const std::string general = boardA.Read("msgs/general.dat");
  EXPECT_TRUE(Contains(network, "Written on hub B."));
  EXPECT_FALSE(Contains(network, "Written on hub C."));
  EXPECT_TRUE(Contains(general, "Written on hub C."));
  EXPECT_FALSE(Contains(general, "Written on hub B."));
}

}  // namespace
}  // namespace tolvan::test
