// Offline mail behind the message menu's EchoMail over telnet: the caller downloads a packet
// with their own rz, a real offline reader (MultiMail) opens it, replies built to the packet
// standard go up with sz and land in the base and in a mailbox, and only new messages come
// the next time. A download cut by a hang-up changes no last-read point.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/mail_record.h"
#include "data/message_record.h"
#include "harness/e2e_flows.h"
#include "harness/message_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/test_node.h"
#include "harness/tmux_driver.h"
#include "os/files.h"
#include "qwk/packet_writer.h"
#include "qwk/qwk_fields.h"
#include "qwk/zip_files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "SECRET7";
constexpr const char* kMenu = "[D,U,B,Q,?]";
constexpr const char* kRz = "/usr/bin/rz";
constexpr const char* kSz = "/usr/bin/sz";
constexpr const char* kMultiMail = "/usr/bin/mm";

std::string Record(int number, const std::string& from, const std::string& title,
                   const std::string& text) {
  MessageRecord r{"", from, "Everyone", "New User", title, "12-20-2026", "10:00:00", ""};
  return FormatMessageRecord(number, r, text);
}

// A reply as an offline reader writes it: the conference in the number field.
std::string ReplyBlocks(int conference, const std::string& to, const std::string& title,
                        const std::string& text, bool isPrivate) {
  return qwk::MessageBlocks(
      qwk::PacketMessage{conference, conference, "SOMEONE ELSE", to, title, "12-25-2026",
                         "12:00:00", text, isPrivate},
      1);
}

// The messages of a packet: (conference, from, title) of every header.
std::vector<std::string> PacketTitles(const std::string& packet) {
  std::vector<std::string> titles;
  std::optional<std::string> data = qwk::ReadZipEntry(packet, "MESSAGES.DAT", 1 << 24).bytes;
  if (!data) return {"(no MESSAGES.DAT)"};
  for (size_t pos = 128; pos + 128 <= data->size();) {
    titles.push_back(qwk::TrimField(data->substr(pos + 71, 25)));
    int blocks = std::stoi(data->substr(pos + 116, 6));
    pos += static_cast<size_t>(std::max(blocks, 1)) * 128;
  }
  return titles;
}

std::string Tail(TestCaller& caller) {
  const std::string& t = caller.Transcript();
  return t.substr(t.size() > 1500 ? t.size() - 1500 : 0);
}

class OfflineMail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileExists(kRz) || !FileExists(kSz)) GTEST_SKIP() << "lrzsz missing";
    AddUser(board, 1, "Jane Doe", kPassword);
    AddUser(board, 2, "Bob Smith", kPassword);
    board.Write("msgs/general.dat", Record(1, "Bob Smith", "Lunch On Friday", "Who comes?") +
                                        Record(2, "Jane Doe", "Re: Lunch", "Me!"));
    board.Write("msgs/general.idx", " 2 \r\n");
    board.Write("msgs/network.dat", Record(1, "Bob Smith", "Net News", "|3Coloured"));
    board.Write("msgs/network.idx", " 1 \r\n");
    board.Write("msgs/sysop.dat", Record(1, "SYSOP", "Secret Plans", "Level 99 only"));
    board.Write("msgs/sysop.idx", " 1 \r\n");
    board.StartNode({"NODE1"});
    fs::create_directories(board.Path("caller"));
  }

  std::unique_ptr<TestCaller> CallAs(const std::string& name) {
    auto caller = std::make_unique<TestCaller>(board.Port());
    if (!PassBanner(*caller) || !PassDetection(*caller)) return nullptr;
    if (!LogOn(*caller, name, kPassword)) return nullptr;
    return caller;
  }

  // From the main menu through M and E to the offline-mail menu.
  bool OpenOfflineMail(TestCaller& caller) {
    caller.Type("m");
    if (!caller.WaitFor("Msg Menu/?=Help")) return false;
    caller.Type("e");
    return caller.WaitFor(kMenu);
  }

  // U with `replies` zipped as the caller's reply packet; waits for the menu again.
  bool Upload(TestCaller& caller, const std::string& replies) {
    qwk::WriteZip(board.Path("caller/TOLVAN.REP"), {{"TOLVAN.MSG", replies}});
    caller.Type("u");
    return caller.WaitFor("now.\r\n") &&
           caller.RunTransfer({kSz, "-q", "TOLVAN.REP"}, board.Path("caller")) == 0 &&
           caller.WaitFor("Minutes Used.", 20000) && caller.WaitFor(kMenu);
  }

  bool Download(TestCaller& caller) {
    caller.Type("d");
    if (!caller.WaitFor("Start your Zmodem download now.\r\n")) return false;
    return caller.RunTransfer({kRz, "-q"}, board.Path("caller")) == 0 &&
           caller.WaitFor("Download complete.") && caller.WaitFor(kMenu);
  }

  TestBoard board;
};

TEST_F(OfflineMail, APacketOpensInAnOfflineReaderAndRepliesComeBack) {
  auto jane = CallAs("Jane Doe");
  ASSERT_TRUE(jane);
  ASSERT_TRUE(OpenOfflineMail(*jane)) << Tail(*jane) << board.Read("node1.log");
  ASSERT_TRUE(Download(*jane)) << Tail(*jane);
  const std::string packet = board.Path("caller/TOLVAN.QWK");
  ASSERT_TRUE(FileExists(packet));
  // Every message of the bases she may enter; the sysop's base never appears.
  EXPECT_EQ(PacketTitles(packet),
            (std::vector<std::string>{"Lunch On Friday", "Re: Lunch", "Net News"}));
  std::string control = qwk::ReadZipEntry(packet, "CONTROL.DAT", 1 << 20).bytes.value_or("");
  EXPECT_TRUE(Contains(control, "00000,TOLVAN\r\n"));
  EXPECT_FALSE(Contains(control, "SysOp Lounge"));

  if (FileExists(kMultiMail) && TmuxDriver::Available()) {
    SCOPED_TRACE("MultiMail opens the packet");
    TempDir home;
    TmuxDriver reader({kMultiMail, packet},
                      TmuxOptions{.env = {"MMAIL=" + home.path(), "HOME=" + home.path()},
                                  .cols = 100,
                                  .rows = 30});
    ASSERT_TRUE(reader.Started());
    // Its first run writes its configuration and asks whether to edit it.
    if (reader.WaitFor("Edit .mmailrc now?", 5000)) {
      reader.SendText("n");
      reader.SendKeys("Enter");
    }
    ASSERT_TRUE(reader.WaitFor("General Discussion", 10000)) << reader.Capture();
    EXPECT_TRUE(Contains(reader.Capture(), "Tolvan Network"));
    EXPECT_FALSE(Contains(reader.Capture(), "SysOp Lounge"));
    // The list opens on the first base with messages.
    reader.SendKeys("Enter");
    ASSERT_TRUE(reader.WaitFor("Lunch On Friday", 5000)) << reader.Capture();
    EXPECT_TRUE(Contains(reader.Capture(), "Bob Smith"));
    reader.SendKeys("Enter");
    ASSERT_TRUE(reader.WaitFor("Who comes?", 5000)) << reader.Capture();
    EXPECT_TRUE(Contains(reader.Capture(), "From: Bob Smith"));
    reader.Kill();
  }

  // Replies written to the packet standard: one public, one private to Bob (any case),
  // one to a base she may not post in. The header's author is ignored.
  std::string replies = qwk::Field("TOLVAN", 128) +
                        ReplyBlocks(1, "BOB SMITH", "Re: Lunch On Friday", "Count me in.", false) +
                        ReplyBlocks(0, "bob smith", "Just For You", "A private word.", true) +
                        ReplyBlocks(3, "SYSOP", "Let Me In", "Please?", false);
  qwk::WriteZip(board.Path("caller/TOLVAN.REP"), {{"TOLVAN.MSG", replies}});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first upload" : "the same upload again");
    jane->Type("u");
    ASSERT_TRUE(jane->WaitFor("now.\r\n"));
    ASSERT_EQ(jane->RunTransfer({kSz, "-q", "TOLVAN.REP"}, board.Path("caller")), 0);
    ASSERT_TRUE(jane->WaitFor("Reply 3 (Let Me In) refused", 20000)) << Tail(*jane);
    ASSERT_TRUE(jane->WaitFor(kMenu));
    const std::string& seen = jane->Transcript();
    if (round == 0) {
      EXPECT_TRUE(Contains(seen, "Reply 1 (Re: Lunch On Friday) posted as #3 in General"));
      EXPECT_TRUE(Contains(seen, "Reply 2 (Just For You) mailed to Bob Smith"));
    } else {
      EXPECT_TRUE(Contains(seen.substr(seen.rfind("Upload")), "Reply 1 (Re: Lunch On Friday) was posted before"));
    }
  }
  std::vector<RecordSpan> general = IndexRecords(board.Read("msgs/general.dat"));
  ASSERT_EQ(general.size(), 3u);
  MessageRecord posted;
  size_t at = general[2].start;
  std::string data = board.Read("msgs/general.dat");
  ASSERT_EQ(ParseMessageRecord(data, at, posted), ParseResult::Ok);
  EXPECT_EQ(posted.from, "Jane Doe");
  EXPECT_EQ(posted.to, "BOB SMITH");
  EXPECT_EQ(posted.title, "Re: Lunch On Friday");
  EXPECT_EQ(posted.text, "Count me in.\r\n");
  EXPECT_EQ(board.Read("msgs/general.idx"), " 3 \r\n");
  auto bobMail = ParseMailbox(board.Read("user/2.eml")).mails;
  ASSERT_EQ(bobMail.size(), 1u);
  EXPECT_EQ(bobMail[0].from, "Jane Doe");
  EXPECT_EQ(bobMail[0].title, "Just For You");

  // Her own reply is read already: nothing is new, and no transfer starts.
  jane->Type("d");
  ASSERT_TRUE(jane->WaitFor("No new messages since your last download."));
  ASSERT_TRUE(jane->WaitFor(kMenu));
  // An upload that is no archive is refused whole, and its work folder goes with it.
  board.Write("caller/TOLVAN.REP", "not an archive");
  jane->Type("u");
  ASSERT_TRUE(jane->WaitFor("now.\r\n"));
  ASSERT_EQ(jane->RunTransfer({kSz, "-q", "TOLVAN.REP"}, board.Path("caller")), 0);
  ASSERT_TRUE(jane->WaitFor("The upload is not a zip archive: no replies posted."));
  ASSERT_TRUE(jane->WaitFor(kMenu));
  for (const auto& entry : fs::directory_iterator(board.Dir()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  jane->Type("q");
  ASSERT_TRUE(jane->WaitFor("Msg Menu/?=Help"));
  // Four transfers of under a minute each are charged as the file section charges them.
  const std::string& after = jane->Transcript();
  const std::string left = after.substr(after.rfind("Msg Menu") - 40);
  EXPECT_TRUE(Contains(left, " 56 Left ") || Contains(left, " 55 Left ")) << left;
  EXPECT_TRUE(LogShows(board, "node1.log", "[QWK] Reply 3 (Let Me In) refused"));
  jane->Type("q");
  ASSERT_TRUE(LogOffFromMainMenu(*jane)) << Tail(*jane);
  jane.reset();

  // The next caller finds the private reply in his mailbox at log-on.
  auto bob = std::make_unique<TestCaller>(board.Port());
  ASSERT_TRUE(PassBanner(*bob) && PassDetection(*bob));
  ASSERT_TRUE(LogOnToMailCheck(*bob, "Bob Smith", kPassword)) << Tail(*bob);
  ASSERT_TRUE(bob->WaitFor("Email Waiting!")) << Tail(*bob);
}

// The menu's CP437 text reaches a UTF-8 terminal translated, while the packet's bytes pass
// untouched; a base left out with B stays out of the packets.
TEST_F(OfflineMail, AUtf8CallerChoosesBasesAndGetsAWholePacket) {
  auto jane = std::make_unique<TestCaller>(board.Port(), CallerOptions{.utf8 = true});
  ASSERT_TRUE(PassBanner(*jane) && PassDetection(*jane) && LogOn(*jane, "Jane Doe", kPassword));
  ASSERT_TRUE(OpenOfflineMail(*jane)) << Tail(*jane);
  EXPECT_TRUE(Contains(jane->Transcript(), "\u2500\u2500\u2500"));
  EXPECT_FALSE(Contains(jane->Transcript(), "\xC4\xC4"));
  jane->Type("b");
  ASSERT_TRUE(jane->WaitFor("Enter when done: "));
  jane->Type("2");
  jane->Enter();
  ASSERT_TRUE(jane->WaitFor("Enter when done: "));
  jane->Enter();
  ASSERT_TRUE(jane->WaitFor("kept for your next packets"));
  ASSERT_TRUE(Download(*jane)) << Tail(*jane);
  EXPECT_EQ(PacketTitles(board.Path("caller/TOLVAN.QWK")),
            (std::vector<std::string>{"Lunch On Friday", "Re: Lunch"}));
  EXPECT_TRUE(Contains(board.Read("user/1.qwk"), "CHOSEN 1\r\n"));
}

// The sysop's command lines, in the board's home directory.
TEST_F(OfflineMail, TheSysopPacksAndTossesForAUser) {
  const std::string qwk = fs::path(TOLVAN_BINARY).parent_path().string() + "/tolvan-qwk";
  auto run = [&](const std::string& args) {
    return RunToEnd({"/bin/sh", "-c", "cd '" + board.Dir() + "' && exec '" + qwk + "' " + args});
  };
  ProgramRun packed = run("--pack 2 caller/BOB.QWK");
  EXPECT_EQ(packed.status, 0) << packed.output;
  EXPECT_TRUE(Contains(packed.output, "3 message(s) packed into caller/BOB.QWK"));
  EXPECT_TRUE(Contains(run("--pack 2 caller/AGAIN.QWK").output, "No new messages for Bob Smith"));

  qwk::WriteZip(board.Path("caller/BOB.REP"),
                {{"TOLVAN.MSG", qwk::Field("TOLVAN", 128) +
                                    ReplyBlocks(2, "ALL", "From The Script", "Posted.", false) +
                                    ReplyBlocks(0, "Nobody", "Lost", "x", true)}});
  ProgramRun tossed = run("--toss 2 caller/BOB.REP");
  EXPECT_EQ(tossed.status, 1) << tossed.output;  // one reply was refused
  EXPECT_TRUE(Contains(tossed.output, "Reply 1 (From The Script) posted as #2 in Tolvan Network"));
  EXPECT_TRUE(Contains(tossed.output, "Reply 2 (Lost) refused: no user named \"Nobody\""));
  EXPECT_TRUE(Contains(board.Read("msgs/network.dat"), "From The Script"));
  // The base's origin line follows the reply.
  EXPECT_TRUE(Contains(board.Read("msgs/network.dat"), "Posted.\r\n|1*Origin*"));
  EXPECT_EQ(run("--toss 9 caller/BOB.REP").status, 2);
  EXPECT_EQ(run("--bogus").status, 2);
}

TEST_F(OfflineMail, ADownloadCutByAHangUpMarksNothingRead) {
  auto jane = CallAs("Jane Doe");
  ASSERT_TRUE(jane && OpenOfflineMail(*jane));
  jane->Type("d");
  ASSERT_TRUE(jane->WaitFor("Start your Zmodem download now.\r\n"));
  jane->RunTransfer({kRz, "-q"}, board.Path("caller"), TransferOptions{.hangUpAfterBytes = 64});
  ASSERT_TRUE(LogShows(board, "node1.log", "Carrier Has Been Lost", 20000)) << board.Read("node1.log");
  ASSERT_TRUE(LogShows(board, "node1.log", "Returned. [", 20000));
  EXPECT_FALSE(FileExists(board.Path("user/1.qwk")));
  // No work folder is left in the board.
  for (const auto& entry : fs::directory_iterator(board.Dir()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Replies written to hurt whoever reads them: what reaches the next caller's terminal is
// their text as typed, never a sequence of theirs nor the reader's own details.
TEST_F(OfflineMail, HostileRepliesReachTheNextReaderHarmless) {
  // Bob's record holds details of his own that a code could show him as someone's words.
  std::string bobRecord = board.Read("user/2.dat");
  bobRecord.replace(bobRecord.find("[555]123/4567"), 13, "[555]987/6543");
  bobRecord.replace(bobRecord.find("1 Road"), 6, "9 Secret Lane");
  board.Write("user/2.dat", bobRecord);
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  const struct {
    std::string title;
    std::string text;
    std::string shown;  // what Bob's screen shows of the text
  } cases[] = {
      {"Wipe", "Wipe\x1b[2J\x1b[1;1Hall", "Wipe[2J[1;1Hall"},
      {"Osc", "\x1b]0;Owned\x07Title set", "]0;OwnedTitle set"},
      {"Bells", "Ring\x07\x07 ring", "Ring ring"},
      {"Codes |P\x1b[5m", "Phone |P name |U at |A", "Phone \xb3P name \xb3U at \xb3" "A"},
      {"Mark", "Ends\xa7here", "Ends\xf8here"},
      {"Long", words, "word10 word11\nword12 word13"},  // wrapped after its last blank that fits
  };
  std::string replies = qwk::Field("TOLVAN", 128);
  for (const auto& c : cases) replies += ReplyBlocks(1, "ALL", c.title, c.text, false);
  replies += ReplyBlocks(0, "Bob Smith", "Mail |U", "Mailed \x1b[8mhidden |P\x07", true);
  auto jane = CallAs("Jane Doe");
  ASSERT_TRUE(jane && OpenOfflineMail(*jane)) << (jane ? Tail(*jane) : "");
  ASSERT_TRUE(Upload(*jane, replies)) << Tail(*jane);
  jane->Type("q");
  ASSERT_TRUE(jane->WaitFor(kMessagePrompt));
  jane->Type("q");
  ASSERT_TRUE(LogOffFromMainMenu(*jane)) << Tail(*jane);
  jane.reset();

  auto bob = std::make_unique<TestCaller>(board.Port());
  ASSERT_TRUE(PassBanner(*bob) && PassDetection(*bob));
  ASSERT_TRUE(LogOnToMailCheck(*bob, "Bob Smith", kPassword)) << Tail(*bob);
  const size_t readingFrom = bob->Transcript().size();
  ASSERT_TRUE(bob->WaitFor("Email Waiting!") && PassPause(*bob)) << Tail(*bob);
  ASSERT_TRUE(bob->WaitForScreen("Mailed [8mhidden \xb3P")) << bob->Screen().Text();
  EXPECT_TRUE(bob->WaitForScreen("Title: Mail \xb3U")) << bob->Screen().Text();
  bob->Enter();
  ASSERT_TRUE(bob->WaitFor("Delete Email? [Y/n] "));
  bob->Type("n");
  ASSERT_TRUE(bob->WaitFor(kMainPrompt)) << Tail(*bob);
  bob->Type("m");
  ASSERT_TRUE(bob->WaitFor(kMessagePrompt));
  bob->Type("r");
  const int total = 2 + static_cast<int>(std::size(cases));
  // From the two messages that were there to the replies, one after another.
  for (int n = 2; n <= total; ++n) {
    ASSERT_TRUE(bob->WaitFor("\x1b[23;61H")) << Tail(*bob);
    bob->Type("n");
    ASSERT_TRUE(bob->WaitFor("[ " + std::to_string(n) + " / " + std::to_string(total) + " ]"));
    if (n < 3) continue;
    SCOPED_TRACE(cases[n - 3].title);
    ASSERT_TRUE(bob->WaitForScreen(cases[n - 3].shown)) << bob->Screen().Text();
  }
  ASSERT_TRUE(bob->WaitFor("\x1b[23;61H"));
  bob->Type("q");
  ASSERT_TRUE(bob->WaitFor(kMessagePrompt));

  const std::string stream = bob->Transcript().substr(readingFrom);
  EXPECT_FALSE(Contains(stream, "\x07"));
  EXPECT_FALSE(Contains(stream, "\x1b]"));
  EXPECT_FALSE(Contains(stream, "\x1b[1;1Hall"));
  EXPECT_FALSE(Contains(stream, "\x1b[5m"));
  EXPECT_FALSE(Contains(stream, "\x1b[8m"));
  EXPECT_FALSE(Contains(stream, "[555]987/6543"));
  EXPECT_FALSE(Contains(stream, "9 Secret Lane"));
  EXPECT_FALSE(Contains(stream, "name Bob Smith"));
  // The stored messages keep what the rule allows, and nothing after the mark is lost.
  const std::string general = board.Read("msgs/general.dat");
  EXPECT_TRUE(Contains(general, "Wipe[2J[1;1Hall\r\n"));
  EXPECT_TRUE(Contains(general, "Ends\xf8here\r\n"));
  EXPECT_FALSE(Contains(general, "\x1b"));
}

}  // namespace
}  // namespace tolvan::test
