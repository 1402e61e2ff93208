// The bot plays the game program itself, headless, through the same input devices a player uses:
// with a fixed seed and frame time it wins every mission the data hold within three times the
// mission's target time, its losing kind loses every one, and a recording of a bot run replays
// without it to the same play-state report every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/GameProcess.h"
#include "core/data/Dictionary.h"
#include "core/data/TextLoader.h"

using testsupport::FreshFolder;
using testsupport::GameProcess;
using testsupport::PlayHeadless;
using testsupport::ReadReport;

namespace {

const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;
const char* const kFrameTime = "0.016666666666666666";

// The mission's target time in milliseconds from the shared data, or nothing when the data hold no
// such mission.
std::optional<int> TargetTime(int mission) {
  std::ifstream in(kAssets / "Data/Shared.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tolvar::Dictionary data;
  tolvar::TextLoader::LoadText(text, data);
  const tolvar::DicEntry* missions = data.Find("Missions");
  if (!missions) return std::nullopt;
  const tolvar::DicEntry* entry = missions->d().Find("Mission" + std::to_string(mission));
  if (!entry) return std::nullopt;
  const tolvar::DicEntry* time = entry->d().Find("targetTime");
  return time ? time->i() : 999999;
}

}  // namespace

class BotPlays : public ::testing::TestWithParam<int> {};

TEST_P(BotPlays, TheMissionAndWinsItWithinThreeTimesItsTargetTime) {
  const int mission = GetParam();
  const std::optional<int> targetTime = TargetTime(mission);
  if (!targetTime) GTEST_SKIP() << "the shared data hold no mission " << mission;
  const std::filesystem::path folder = FreshFolder("tolvar-bot-" + std::to_string(mission));
  // A bot that cannot win is stopped (a minute for the set-up and opening, then the time allowed) and
  // its report tells where it stood.
  const int frames = (60 + *targetTime * 3 / 1000) * 60;
  const auto report = PlayHeadless(folder, "won",
                                   {"--bot", "--mission", std::to_string(mission), "--seed", "3", "--frame-time",
                                    kFrameTime, "--frames", std::to_string(frames)});
  const auto& played = report["mission"];
  ASSERT_TRUE(played.is_object()) << report;
  EXPECT_EQ(played["number"], mission);
  EXPECT_EQ(played["status"], "completed") << report;
  EXPECT_LE(played["timeMs"].get<int>(), *targetTime * 3) << report;
  // It quits on its own a few seconds after the win.
  EXPECT_LT(report["frames"].get<int>(), frames) << report;
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Missions, BotPlays, ::testing::Range(1, 11), [](const ::testing::TestParamInfo<int>& info) {
  return "Mission" + std::to_string(info.param);
});

// The losing kind, for runs that need failures: it walks into the enemies' fire (mission 1's suits,
// or the soldiers guarding mission 6's buses far up the street), or sets off a barrel at arm's
// length in mission 2, which has no enemies; the hero dies and the mission fails.
class BotLoses : public ::testing::TestWithParam<int> {};

TEST_P(BotLoses, TheMissionWithTheHeroDeadAndKeepsNoResults) {
  const int mission = GetParam();
  const std::optional<int> targetTime = TargetTime(mission);
  if (!targetTime) GTEST_SKIP() << "the shared data hold no mission " << mission;
  const std::filesystem::path folder = FreshFolder("tolvar-bot-lose-" + std::to_string(mission));
  const int frames = (60 + *targetTime * 3 / 1000) * 60;
  const auto report = PlayHeadless(folder, "lost",
                                   {"--bot-lose", "--mission", std::to_string(mission), "--seed", "3", "--frame-time",
                                    kFrameTime, "--frames", std::to_string(frames)});
  EXPECT_EQ(report["mission"]["status"], "failed") << report;
  EXPECT_EQ(report["hero"]["state"], "dead") << report;
  EXPECT_EQ(report["mission"]["bestTimeMs"], 0) << report;
  EXPECT_LT(report["frames"].get<int>(), frames) << report;
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Missions, BotLoses, ::testing::Range(1, 11), [](const ::testing::TestParamInfo<int>& info) {
  return "Mission" + std::to_string(info.param);
});

TEST(Bot, ARecordedBotRunReplaysWithoutTheBotToTheSameReportTwice) {
  const std::filesystem::path folder = FreshFolder("tolvar-bot-replay");
  const std::string recording = (folder / "bot.txt").string();
  const auto played = PlayHeadless(folder, "played", {"--bot", "--mission", "1", "--seed", "3", "--record", recording});
  ASSERT_EQ(played["mission"]["status"], "completed") << played;
  for (const char* name : {"replay-1", "replay-2"}) {
    SCOPED_TRACE(name);
    const auto replayed = PlayHeadless(folder, name, {"--input", recording});
    EXPECT_EQ(replayed["stateHash"], played["stateHash"]);
    EXPECT_EQ(replayed.dump(2), played.dump(2));
  }
  std::filesystem::remove_all(folder);
}

// On tour the bot plays on in one program: mission 1 won and continued to mission 2, won again, mission
// 3 lost (every third) and retried, each start logged with the program's memory.
TEST(Bot, OnTourItContinuesAfterAWinAndRetriesAfterALossInOneRun) {
  const std::filesystem::path folder = FreshFolder("tolvar-bot-tour");
  GameProcess game({"--headless", "--bot-tour", "--mission", "1", "--seed", "3", "--frames", "7000", "--data-dir",
                    (folder / "data").string()},
                   folder / "tour.out");
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.ExitCode(), 0) << game.output();
  const std::string out = game.output();
  size_t at = 0;
  for (const char* start : {"[Bot] mission 1 starts;", "[Bot] mission 2 starts;", "[Bot] mission 3 starts (to lose);",
                            "[MissionManager] FailMission()", "[Bot] mission 3 starts;"}) {
    at = out.find(start, at);
    ASSERT_NE(at, std::string::npos) << "no \"" << start << "\" in order in:\n" << out;
  }
  EXPECT_NE(out.find("resident memory "), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST(Bot, ItIsRefusedWithoutAMissionOrBesideAnInputScript) {
  const std::filesystem::path folder = FreshFolder("tolvar-bot-refused");
  const std::string script = (kAssets / "InputScripts/Mission1.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--bot"}, "--bot needs a mission to play (--mission N)"},
      {{"--bot-lose"}, "--bot-lose needs a mission to play (--mission N)"},
      {{"--bot-tour"}, "--bot-tour needs a mission to play (--mission N)"},
      {{"--bot", "--mission", "1", "--input", script}, "--bot and --input both drive the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--headless", "--frames", "5", "--data-dir", (folder / "data").string()});
    GameProcess game(args, folder / "refused.out");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.ExitCode(), 2) << game.output();
    EXPECT_NE(game.output().find(c.message), std::string::npos) << game.output();
  }
  std::filesystem::remove_all(folder);
}
