// Outside links: which addresses may reach the browser, what is started for them, and that a run
// without a desktop only logs.
#include "platform/base/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace eng {
namespace {

// Swaps the process starter for one that records the argument list and returns spawnWorks, so Open
// launches no browser during these tests. The lambda reads spawnWorks through this at each call,
// so a test can change it after construction.
class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest() {
    opener.SetSpawner([this](const std::vector<std::string>& argv) {
      spawned.push_back(argv);
      return spawnWorks;
    });
  }

  UrlOpener opener;
  std::vector<std::vector<std::string>> spawned;
  bool spawnWorks = true;
  LogCapture log;
};

TEST_F(UrlOpenerTest, OnlyHttpAndHttpsAddressesReachTheBrowser) {
  struct Case {
    std::string address;
    bool opened;
  };
  // An accepted address has the scheme http or https, then "//" and something after it, with no
  // spaces or control characters. The last row passes its length because a plain literal would end
  // at the NUL: 22 characters of address, the NUL and "x" make 24. Without the length the row
  // would hold a valid address.
  const Case cases[] = {
      {"https://games.example/tolvar/", true},
      {"http://games.example", true},
      {"HTTPS://GAMES.EXAMPLE/", true},  // schemes are case-blind
      {"https://games.example/a?b=c&d=e#f", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"-x", false},  // would read as an option of the opener
      {"--help", false},
      {"ftp://games.example/", false},
      {"httpx://games.example/", false},
      {"https:games.example", false},
      {"https://", false},  // nothing to open
      {" https://games.example/", false},
      {"https://games.example/a b", false},
      {std::string("https://games.example/\n[Browser] Opening x"), false},
      {std::string("https://games.example/\x7f"), false},
      {std::string("https://games.example/\0x", 24), false},
  };
  // A new opener is headless and would answer Logged for the accepted rows instead of Opened.
  opener.SetHeadless(false);
  for (const Case& c : cases) {
    // Both records are emptied for each row, so that the checks below see the effect of this one
    // address.
    spawned.clear();
    log.Clear();
    const UrlOpener::Outcome outcome = opener.Open(c.address);
    EXPECT_EQ(UrlOpener::IsOpenable(c.address), c.opened) << c.address;
    if (c.opened) {
      EXPECT_EQ(outcome, UrlOpener::Outcome::Opened) << c.address;
      // Stops the test here if nothing was spawned, before spawned[0] is read.
      ASSERT_EQ(spawned.size(), 1u) << c.address;
      // The opener by name, the address as its one argument: nothing a shell would read.
      EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.address}));
    } else {
      EXPECT_EQ(outcome, UrlOpener::Outcome::Refused) << c.address;
      EXPECT_TRUE(spawned.empty()) << c.address;
      EXPECT_TRUE(log.Contains("Refused to open")) << c.address;
      // One row carries a line break followed by text shaped like a log entry. Written raw, it
      // would show up as a line of its own.
      EXPECT_FALSE(log.Contains("\n")) << "a control character reached the log";
    }
  }
}

TEST_F(UrlOpenerTest, WithoutADesktopLinksAreOnlyLogged) {
  EXPECT_TRUE(opener.headless()) << "a new opener starts without a desktop";
  EXPECT_EQ(opener.Open("https://games.example/"), UrlOpener::Outcome::Logged);
  EXPECT_TRUE(spawned.empty());
  EXPECT_TRUE(log.Contains("https://games.example/"));
  EXPECT_EQ(opener.Open("file:///etc/passwd"), UrlOpener::Outcome::Refused) << "refused headless too";
}

TEST_F(UrlOpenerTest, AnOpenerThatCannotStartIsReported) {
  opener.SetHeadless(false);
  spawnWorks = false;
  EXPECT_EQ(opener.Open("https://games.example/"), UrlOpener::Outcome::Failed);
  EXPECT_TRUE(log.Contains("Could not start xdg-open"));
}

// Uses the real Spawn rather than the fixture's recorder, so the machine must have a program named
// "true" on its PATH. An empty list names no program and counts as a failure to start.
TEST(UrlOpenerSpawn, StartsAProgramFoundOnThePath) {
  EXPECT_TRUE(UrlOpener::Spawn({"true"}));
  EXPECT_FALSE(UrlOpener::Spawn({"no-such-program-anywhere"}));
  EXPECT_FALSE(UrlOpener::Spawn({}));
}

}  // namespace
}  // namespace eng
