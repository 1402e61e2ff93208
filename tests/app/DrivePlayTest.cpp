// The example drives played by the game program itself, headless, with the keyboard and with the pad:
// the hero walks to the sports car parked beside the start, drives it up the street, drifts once and
// gets out. The report tells the distance driven and that he is on foot at the end, with the car left
// empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameProcess.h"

using testsupport::GameProcess;
using testsupport::ReadReport;

TEST(DrivePlay, TheHeroDrivesTheParkedCarUpTheStreetAndGetsOut) {
  // Named for this test process, so checkouts tested side by side do not clear each other's reports.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("tolvar-drive-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  struct Run {
    std::string name;
    std::string script;
    int frames;  // 750: in the car half way (play starts after the opening sequence); 3000: a guard only
    std::filesystem::path report;
    std::unique_ptr<GameProcess> game;
  };
  std::vector<Run> runs;
  for (auto [name, script, frames] : {std::tuple{"keys-halfway", "DriveAlongStreet.txt", 750},
                                      {"keys", "DriveAlongStreet.txt", 3000},
                                      {"pad", "DriveAlongStreetPad.txt", 3000}}) {
    Run run{name, (std::filesystem::path(TOLVAR_TEST_ASSETS) / "InputScripts" / script).string(), frames,
            folder / (std::string(name) + ".json"), nullptr};
    run.game = std::make_unique<GameProcess>(
        std::vector<std::string>{"--headless", "--seed", "3", "--frames", std::to_string(frames), "--data-dir",
                                 (folder / name).string(), "--input", run.script, "--report", run.report.string()},
        folder / (std::string(name) + ".out"));
    runs.push_back(std::move(run));
  }
  for (Run& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_TRUE(run.game->started());
    ASSERT_EQ(run.game->ExitCode(), 0) << run.game->output();
    const auto report = ReadReport(run.report);
    ASSERT_TRUE(report);
    const auto& r = *report;
    ASSERT_TRUE(r["hero"].is_object());
    if (run.frames == 750) {
      ASSERT_TRUE(r["vehicle"].is_object()) << "not in a car at 12.5 s: " << r["hero"];
      EXPECT_EQ(r["vehicle"]["key"], "SportsCar");
      EXPECT_GT(r["vehicle"]["speed"].get<double>(), 15.0) << "under way up the street";
      EXPECT_EQ(r["hero"]["state"], "inVehicle");
      // He is where his car is, up the street from where he got in, not where he left his feet.
      EXPECT_GT(r["hero"]["position"][2].get<double>(), 30.0) << r["hero"]["position"];
      continue;
    }
    EXPECT_LT(r["frames"].get<int>(), 3000) << "the script's quit did not end the run";
    EXPECT_GE(r["distanceDriven"].get<double>(), 200.0);
    EXPECT_TRUE(r["vehicle"].is_null()) << r["vehicle"];
    EXPECT_EQ(r["hero"]["state"], "onFoot");
    EXPECT_GT(r["hero"]["position"][2].get<double>(), 150.0) << "got out far up the street: " << r["hero"]["position"];
    EXPECT_EQ(r["vehiclesDestroyed"], 0);
  }
  std::filesystem::remove_all(folder);
}
