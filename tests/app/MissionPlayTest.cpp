// Missions played straight from the command line by the game program itself, headless: `--mission N`
// sets up and starts mission N, a mission the data do not hold is refused, and a mission played by real
// input to its end is completed and its best results are kept in the save for the next run; the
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

// For each mission, one data folder through three runs: a short look at the mission, the mission
// played to its end by its input script, and another short look that finds the win's results in the
// save.
TEST(MissionPlay, AMissionPlayedToItsEndIsCompletedAndItsBestResultsAreSaved) {
  struct Case {
    const char* mission;
    const char* script;
    int targets;
  } cases[] = {
      {"1", "InputScripts/Mission1.txt", 3},   // three suits from the post ahead of the start
      {"2", "InputScripts/Mission2.txt", 11},  // the street's red barrels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mission ") + c.mission);
    const std::filesystem::path folder = FreshFolder(std::string("tolvar-mission-") + c.mission);
    const std::string data = (folder / "data").string();
    auto play = [&](const std::string& name, std::vector<std::string> extra) {
      std::vector<std::string> args = {"--headless", "--seed",   "3",
                                       "--mission",  c.mission,  "--data-dir",
                                       data,         "--report", (folder / (name + ".json")).string()};
      args.insert(args.end(), extra.begin(), extra.end());
      GameProcess game(args, folder / (name + ".out"));
      EXPECT_TRUE(game.started());
      EXPECT_EQ(game.ExitCode(), 0) << game.output();
      auto report = ReadReport(folder / (name + ".json"));
      EXPECT_TRUE(report && (*report)["mission"].is_object()) << name << ": no mission in the report";
      return report ? (*report)["mission"] : nlohmann::ordered_json();
    };

    const auto first = play("first-look", {"--frames", "300"});
    EXPECT_EQ(first["number"].dump(), c.mission) << first;
    EXPECT_EQ(first["status"], "running") << first;
    EXPECT_EQ(first["targetsLeft"], c.targets) << first;
    EXPECT_GT(first["timeMs"].get<int>(), 0) << "the mission's clock did not run";
    EXPECT_EQ(first["bestTimeMs"], 0) << "a fresh data folder holds no best time";

    // The frame limit only guards against a script that never quits.
    const auto won = play("played", {"--input", (kAssets / c.script).string(), "--frames", "6000"});
    EXPECT_EQ(won["number"].dump(), c.mission) << won;
    EXPECT_EQ(won["status"], "completed") << won;
    EXPECT_EQ(won["targetsLeft"], 0) << won;
    EXPECT_GT(won["timeMs"].get<int>(), 0) << won;
    EXPECT_GT(won["score"].get<int>(), 0) << won;
    EXPECT_EQ(won["bestTimeMs"], won["timeMs"]) << "the first win is the best time";
    EXPECT_EQ(won["bestScore"], won["score"]) << "the first win is the best score";

    const auto again = play("second-look", {"--frames", "300"});
    EXPECT_EQ(again["status"], "running") << again;
    EXPECT_EQ(again["bestTimeMs"], won["timeMs"]) << "the saved best time was lost " << again;
    EXPECT_EQ(again["bestScore"], won["score"]) << "the saved best score was lost " << again;
    EXPECT_GT(again["bestScore"].get<int>(), 0);
    std::filesystem::remove_all(folder);
  }
}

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
