// The example drive played by the game program itself, headless: the hero walks to the sports car
// parked beside the start, drives it up the street, drifts once and gets out. The report tells the
// distance driven and that he is on foot at the end, with the car left empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameProcess.h"

using testsupport::GameProcess;
using testsupport::ReadReport;

TEST(DrivePlay, TheHeroDrivesTheParkedCarUpTheStreetAndGetsOut) {
  // Named for this test process, so checkouts tested side by side do not clear each other's reports.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("tolvar-drive-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path report = folder / "report.json";
  const std::string script = (std::filesystem::path(TOLVAR_TEST_ASSETS) / "InputScripts/DriveAlongStreet.txt").string();
  // In the car half way, and at the end.
  const std::filesystem::path halfway = folder / "halfway.json";
  GameProcess during({"--headless", "--seed", "3", "--frames", "600", "--data-dir", (folder / "during").string(),
                      "--input", script, "--report", halfway.string()},
                     folder / "during.out");
  GameProcess game({"--headless", "--seed", "3", "--frames", "3000", "--data-dir", (folder / "data").string(),
                    "--input", script, "--report", report.string()},
                   folder / "out.txt");
  ASSERT_TRUE(during.started());
  ASSERT_TRUE(game.started());
  ASSERT_EQ(during.ExitCode(), 0) << during.output();
  ASSERT_EQ(game.ExitCode(), 0) << game.output();

  const auto mid = ReadReport(halfway);
  ASSERT_TRUE(mid);
  ASSERT_TRUE((*mid)["vehicle"].is_object()) << "not in a car at 10 s: " << (*mid)["hero"];
  EXPECT_EQ((*mid)["vehicle"]["key"], "SportsCar");
  EXPECT_GT((*mid)["vehicle"]["speed"].get<double>(), 15.0) << "under way up the street";
  EXPECT_EQ((*mid)["hero"]["state"], "inVehicle");

  const auto r = ReadReport(report);
  ASSERT_TRUE(r);
  EXPECT_LT((*r)["frames"].get<int>(), 3000) << "the script's quit did not end the run";
  EXPECT_GE((*r)["distanceDriven"].get<double>(), 200.0);
  EXPECT_TRUE((*r)["vehicle"].is_null()) << (*r)["vehicle"];
  ASSERT_TRUE((*r)["hero"].is_object());
  EXPECT_EQ((*r)["hero"]["state"], "onFoot");
  const auto& at = (*r)["hero"]["position"];
  EXPECT_GT(at[2].get<double>(), 150.0) << "got out far up the street: " << at;
  EXPECT_EQ((*r)["vehiclesDestroyed"], 0);
  std::filesystem::remove_all(folder);
}
