/*
 * Plays the information screen with two scripted keys and checks that the banner, the key prompt,
 * the screen file and the final pause are sent in that order.
 */
#include "community/information_screen.h"

#include <gtest/gtest.h>

#include "harness/key_script.h"
#include "harness/test_node.h"

namespace tolvan::test {
namespace {

TEST(InformationScreenTest, TheBannerAKeyThenTheInfoScreenAndAPause) {
  TestNode t;
  t.node.call.ansi = true;
  t.node.log.Open(t.dir.path() + "/node1.log");
  t.dir.Write("TEXT/INFO.ANS", "[about this board]");
  Script(t, {"x", "x"});
  InformationScreen(t.node);
  const std::string sent = t.Sent();
  const size_t banner = sent.find("Tolvan! Bulletin Board System, Version 1.3");
  const size_t key = sent.find("Press A Key For System Description...");
  const size_t screen = sent.find("[about this board]");
  const size_t pause = sent.find("[special 10]");
  // A text that is not found gives npos, the largest size_t. The rising chain together with the
  // last check therefore proves that all four texts were sent.
  EXPECT_LT(banner, key);
  EXPECT_LT(key, screen);
  EXPECT_LT(screen, pause);
  EXPECT_NE(pause, std::string::npos);
  EXPECT_NE(t.dir.Read("node1.log").find(")( Displayed [INFO.ANS] )("), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test
