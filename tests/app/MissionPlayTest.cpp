// Missions played straight from the command line by the game program itself, headless: `--mission N`
// sets up and starts mission N, a mission the data do not hold is refused, and each mission played by
// real input to its end is completed and its best results are kept in the save for the next run; the
// hero's death fails it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameProcess.h"

using testsupport::FreshFolder;
using testsupport::GameProcess;
using testsupport::ReadReport;

namespace {

const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;

}  // namespace

TEST(MissionPlay, AMissionTheDataDoNotHoldIsRefusedNamingTheOptionAndTheValue) {
  const std::filesystem::path folder = FreshFolder("tolvar-mission-refused");
  for (const char* mission : {"24", "26", "999"}) {
    SCOPED_TRACE(mission);
    const std::filesystem::path report = folder / (std::string(mission) + ".json");
    GameProcess game({"--headless", "--frames", "30", "--data-dir", (folder / "data").string(), "--mission", mission,
                      "--report", report.string()},
                     folder / (std::string(mission) + ".out"));
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.ExitCode(), 2) << game.output();
    EXPECT_NE(game.output().find("--mission " + std::string(mission) + ": there is no mission"), std::string::npos)
        << game.output();
    EXPECT_FALSE(std::filesystem::exists(report)) << "a refused start played on";
  }
  std::filesystem::remove_all(folder);
}

// Each mission that has an input script, assets/InputScripts/Mission<n>.txt, is played to its end by
// it; one data folder goes through three runs: a short look at the mission, the mission played by its
// script, and another short look that finds the win's results in the save. A script
// Mission<n>Fail.txt plays it to a loss: the mission fails and keeps no best results.
class MissionPlayed : public ::testing::TestWithParam<int> {
 protected:
  nlohmann::ordered_json Play(const std::filesystem::path& folder, const std::string& name,
                              std::vector<std::string> extra) {
    const std::string mission = std::to_string(GetParam());
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "3",
                                     "--mission",
                                     mission,
                                     "--data-dir",
                                     (folder / "data").string(),
                                     "--report",
                                     (folder / (name + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameProcess game(args, folder / (name + ".out"));
    EXPECT_TRUE(game.started());
    EXPECT_EQ(game.ExitCode(), 0) << game.output();
    auto report = ReadReport(folder / (name + ".json"));
    EXPECT_TRUE(report && (*report)["mission"].is_object()) << name << ": no mission in the report";
    return report ? (*report)["mission"] : nlohmann::ordered_json();
  }
  std::filesystem::path Script(const std::string& suffix) const {
    return kAssets / "InputScripts" / ("Mission" + std::to_string(GetParam()) + suffix + ".txt");
  }
};

TEST_P(MissionPlayed, ToItsEndByItsScriptItIsCompletedAndItsBestResultsAreSaved) {
  if (!std::filesystem::exists(Script(""))) GTEST_SKIP() << "no input script plays this mission";
  const std::string mission = std::to_string(GetParam());
  const std::filesystem::path folder = FreshFolder("tolvar-mission-" + mission);

  // A look past the opening sequence, which starts the mission.
  const auto first = Play(folder, "first-look", {"--frames", "600"});
  EXPECT_EQ(first["number"].dump(), mission) << first;
  EXPECT_EQ(first["status"], "running") << first;
  EXPECT_GT(first["targetsLeft"].get<int>(), 0) << first;
  EXPECT_GT(first["timeMs"].get<int>(), 0) << "the mission's clock did not run";
  EXPECT_EQ(first["bestTimeMs"], 0) << "a fresh data folder holds no best time";

  // The frame limit only guards against a script that never quits.
  const auto won = Play(folder, "played", {"--input", Script("").string(), "--frames", "20000"});
  EXPECT_EQ(won["number"].dump(), mission) << won;
  EXPECT_EQ(won["status"], "completed") << won;
  EXPECT_EQ(won["targetsLeft"], 0) << won;
  EXPECT_GT(won["timeMs"].get<int>(), 0) << won;
  EXPECT_GT(won["score"].get<int>(), 0) << won;
  EXPECT_EQ(won["bestTimeMs"], won["timeMs"]) << "the first win is the best time";
  EXPECT_EQ(won["bestScore"], won["score"]) << "the first win is the best score";

  const auto again = Play(folder, "second-look", {"--frames", "600"});
  EXPECT_EQ(again["status"], "running") << again;
  EXPECT_EQ(again["bestTimeMs"], won["timeMs"]) << "the saved best time was lost " << again;
  EXPECT_EQ(again["bestScore"], won["score"]) << "the saved best score was lost " << again;
  EXPECT_GT(again["bestScore"].get<int>(), 0);
  std::filesystem::remove_all(folder);
}

TEST_P(MissionPlayed, ToALossByItsFailingScriptItFailsAndKeepsNoResults) {
  if (!std::filesystem::exists(Script("Fail"))) GTEST_SKIP() << "no input script loses this mission";
  const std::filesystem::path folder = FreshFolder("tolvar-mission-lost-" + std::to_string(GetParam()));
  const auto lost = Play(folder, "lost", {"--input", Script("Fail").string(), "--frames", "20000"});
  EXPECT_EQ(lost["status"], "failed") << lost;
  EXPECT_GT(lost["targetsLeft"].get<int>(), 0) << lost;
  EXPECT_EQ(lost["bestTimeMs"], 0) << lost;
  EXPECT_EQ(lost["bestScore"], 0) << lost;
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionPlayed, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Mission" + std::to_string(info.param);
                         });

// The suits of mission 1 shoot back: a hero who aims at the street and never fires is killed, and his
// death fails the mission; a failed run keeps no time and no score.
TEST(MissionPlay, AHeroWhoNeverFiresDiesAndFailsMissionOne) {
  const std::filesystem::path folder = FreshFolder("tolvar-mission-failed");
  const std::filesystem::path script = folder / "idle.txt";
  std::ofstream(script) << "3.0  mouse move 0 -20\n9.5  mouse move -32 0\n45.0 quit\n";
  const std::filesystem::path report = folder / "report.json";
  GameProcess game({"--headless", "--seed", "3", "--mission", "1", "--data-dir", (folder / "data").string(), "--input",
                    script.string(), "--frames", "6000", "--report", report.string()},
                   folder / "game.out");
  ASSERT_TRUE(game.started());
  ASSERT_EQ(game.ExitCode(), 0) << game.output();
  auto r = ReadReport(report);
  ASSERT_TRUE(r);
  const auto& mission = (*r)["mission"];
  EXPECT_EQ(mission["status"], "failed") << *r;
  EXPECT_EQ(mission["targetsLeft"], 3) << mission;
  EXPECT_EQ(mission["bestTimeMs"], 0) << mission;
  EXPECT_EQ(mission["bestScore"], 0) << mission;
  EXPECT_GE((*r)["damageTaken"].get<double>(), 100.0) << *r;
  std::filesystem::remove_all(folder);
}
