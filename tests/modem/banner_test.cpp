#include <gtest/gtest.h>

#include "modem/answer.h"
#include "modem_bench.h"

namespace tolvan::test {
namespace {

// Pads on the left only, for an 80-column row, and an odd remainder rounds down: a 37-character
// greeting gets (80 - 37) / 2 = 21 spaces. Text must not be longer than 80 characters, as the
// unsigned subtraction would wrap.
std::string Centred(const std::string& text) {
  return std::string((80 - text.size()) / 2, ' ') + text + "\r\n";
}

TEST(BannerTest, GreetsTheCallerAndShowsTheConnectBox) {
  ModemBench b;
  b.node.call.errorCorrected = true;
  b.line.Feed("x\r");  // other keys are ignored at the Enter prompt
  ConnectAt(b.node, "2400");

  const std::string& sent = b.line.sent;
  const std::string greeting = "\r\n" + Centred("(Connected At [2400] To Tolvan! v1.3)") +
                               Centred("(Modem Error Correction Detected)") +
                               Centred("(Welcome To Tolvan Demo BBS [Node #1])") + "\r\n" +
                               std::string(31, ' ') + "...[Hit Enter]...";
  EXPECT_TRUE(sent.starts_with(greeting)) << sent;
  // The borders are CP437 bytes: 2 + 71 + 2 = 75 columns, matched by the title row's 2 + 21 + 29 +
  // 21 + 2.
  const std::string box =
      "\xC9\xCD" + std::string(71, '\xC4') + "\xCD\xBB\r\n" + "\xB3 " + std::string(21, ' ') +
      "Tolvan! Bulletin Board System" + std::string(21, ' ') + " \xB3\r\n" +
      "\xB3 Node ID# 1 Is Active And Running  /  2400 Baud.  Line ID# 127.0.0.1:2323 \xB3\r\n" +
      "\xC8\xCD" + std::string(71, '\xC4') + "\xCD\xBC\r\n\r\n";
  EXPECT_TRUE(sent.ends_with(box)) << sent;
  EXPECT_EQ(sent.find("Port Lockin"), std::string::npos);
  EXPECT_EQ(b.clock.pausedMs, 3000);
  EXPECT_EQ(b.line.openedWith.back(), "COM1:2400,n,8,1,ds,cs3000");
}

TEST(BannerTest, LockedPortServesTheCallerAtTheLockedRate) {
  ModemBench b;
  b.node.config.portLocked = "Yes";
  b.node.config.lockedPort = "COM1:19200";
  b.line.Feed("\r");
  ConnectAt(b.node, "2400");
  EXPECT_EQ(b.line.openedWith.back(), "COM1:19200,n,8,1,ds,cs3000");
  // Locking changes the rate the port is opened at, while the call keeps the speed the modem
  // reported.
  EXPECT_EQ(b.node.call.connectSpeed, "2400");
  EXPECT_TRUE(b.line.sent.ends_with(std::string(22, ' ') + "-*[ 9200 Port Lockin ]*-\r\n\r\n"));
}

TEST(BannerTest, ConnectSoundAndMatrixLogon) {
  ModemBench b;
  b.node.config.connectSound = "Yes";
  b.node.config.matrixLogon = "Yes";
  b.line.Feed("\r");
  ConnectAt(b.node, "9600");
  // The sound adds 5 * 9 * 55 = 2475 ms to the 3000 ms connect wait.
  EXPECT_EQ(b.clock.pausedMs, 3000 + 5 * 9 * 55);
  // The matrix takes over after the Enter: no connect box.
  EXPECT_TRUE(b.line.sent.ends_with("...[Hit Enter]..."));
}

// The charset probe goes out behind the banner's text, so a terminal that never answers it
// sees the banner at once, and an Enter typed while the probe waits is the banner's Enter. A
// board name that is not plain ASCII waits for the probe's answer.
TEST(BannerTest, TheCharsetProbeFollowsTheBannerText) {
  const std::string request = "\x1b[6n";
  for (const char* name : {"Tolvan Demo BBS", "Caf\x82 BBS"}) {
    ModemBench b;
    b.node.settings.callerCharset = "auto";
    b.node.settings.detectMs = 100;
    b.node.settings.identity.bbsName = name;
    b.clock.stepMs = 10;
    b.line.Feed("\r");  // typed while the probe waits
    b.Quiet(30);         // longer than the probe's wait
    b.CallerPressesEnter();
    ConnectAt(b.node, "9600");
    const std::string& sent = b.line.sent;
    const size_t probe = sent.find(request);
    ASSERT_NE(probe, std::string::npos) << name;
    const bool ascii = std::string(name) == "Tolvan Demo BBS";
    const std::string before = sent.substr(0, probe);
    EXPECT_NE(before.find("(Connected At [9600] To Tolvan! v1.3)"), std::string::npos) << name;
    EXPECT_EQ(before.ends_with("...[Hit Enter]..."), ascii) << name;
    EXPECT_EQ(before.find(name) != std::string::npos, ascii) << name;
    EXPECT_EQ(b.node.call.charsetFound, "CP437 (No Cursor Report)");
    // The Enter typed during the probe counts once the prompt is up: no second one is awaited.
    EXPECT_EQ(b.script.empty(), !ascii) << name;
    EXPECT_NE(sent.find("Tolvan! Bulletin Board System"), std::string::npos) << name;
  }
}

TEST(Gate1200Test, RightPasswordPassesWrongOneHangsUpWithoutLoggingIt) {
  for (const char* typed : {"secret\r", "guess\r"}) {
    ModemBench b;
    // Stored in upper case but typed in lower case below, so the match has to ignore case.
    b.node.config.password1200 = "SECRET";
    b.node.call.connectSpeed = "1200";
    b.node.call.online = true;
    b.line.Feed(typed);
    const bool right = std::string(typed) == "secret\r";
    if (right) {
      Gate1200(b.node);
      EXPECT_TRUE(b.node.call.gate1200Passed);
    } else {
      EXPECT_THROW(Gate1200(b.node), CallOver);
      EXPECT_NE(b.line.sent.find("Sorry, Only 2400+ Baud Calls Accepted."), std::string::npos);
      EXPECT_NE(b.Log().find(" Entered For 1200 Password.\r\n"), std::string::npos);
      EXPECT_NE(b.line.sent.find("ATH0\r"), std::string::npos);
    }
    EXPECT_TRUE(b.line.sent.starts_with("[1200 Baud Login Password]: "));
    for (const char* secret : {"GUESS", "guess", "SECRET", "secret"}) {
      EXPECT_EQ(b.Log().find(secret), std::string::npos);
      EXPECT_EQ(b.line.sent.find(secret), std::string::npos);  // the echo is masked
    }
  }
}

}  // namespace
}  // namespace tolvan::test
