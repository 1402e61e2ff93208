// The interface hub in the game program itself, headless, played by timed input as a player would:
// P pauses mission 1 under the pause screen and stops its clock, Enter on the selected resume button
// plays on, and a hero killed by the suits gets the game-over screen, whose selected retry button
// plays the mission again from its start.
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

// Mission 1 played by `script` (times from the mission's start); the report's mission and interface.
struct Played {
  nlohmann::ordered_json mission;
  std::string panel;
};

Played PlayMissionOne(const std::filesystem::path& folder, const std::string& name, const std::string& script,
                      bool synced = false) {
  const std::filesystem::path input = folder / (name + ".txt");
  std::ofstream(input) << (synced ? "" : "0 sync MissionStart\n") << script;
  const std::filesystem::path report = folder / (name + ".json");
  GameProcess game({"--headless", "--seed", "3", "--mission", "1", "--data-dir", (folder / name).string(), "--input",
                    input.string(), "--frames", "9000", "--report", report.string()},
                   folder / (name + ".out"));
  EXPECT_TRUE(game.started());
  EXPECT_EQ(game.ExitCode(), 0) << game.output();
  const auto r = ReadReport(report);
  EXPECT_TRUE(r) << name << ": no report";
  if (!r) return {};
  return {(*r)["mission"], (*r)["interface"]["panel"].get<std::string>()};
}

TEST(InterfacePlay, PPausesUnderThePauseScreenWithTheClockStoppedAndEnterResumes) {
  const std::filesystem::path folder = FreshFolder("tolvar-interface-pause");
  const std::string pause = "2.0 key down P\n2.1 key up P\n";
  const Played shortPause = PlayMissionOne(folder, "short", pause + "3.0 quit\n");
  const Played longPause = PlayMissionOne(folder, "long", pause + "6.0 quit\n");
  const Played resumed =
      PlayMissionOne(folder, "resumed", pause + "3.0 key down Return\n3.1 key up Return\n6.0 quit\n");

  EXPECT_EQ(shortPause.panel, "Pause");
  EXPECT_EQ(longPause.panel, "Pause");
  EXPECT_EQ(longPause.mission["status"], "running");
  EXPECT_GT(shortPause.mission["timeMs"].get<int>(), 1500);
  EXPECT_EQ(longPause.mission["timeMs"], shortPause.mission["timeMs"]) << "the clock ran under the pause screen";

  EXPECT_NE(resumed.panel, "Pause") << "Enter did not press the selected resume button";
  EXPECT_EQ(resumed.mission["status"], "running");
  EXPECT_GT(resumed.mission["timeMs"].get<int>(), longPause.mission["timeMs"].get<int>() + 2000)
      << "the clock did not run again";
  std::filesystem::remove_all(folder);
}

TEST(InterfacePlay, AHeroKilledGetsTheGameOverScreenAndItsRetryPlaysTheMissionAgain) {
  const std::filesystem::path folder = FreshFolder("tolvar-interface-game-over");
  // He stands and never fires: the suits kill him well inside 40 seconds.
  const std::string idle = "3.0  mouse move 0 -20\n9.5  mouse move -32 0\n";
  const Played dead = PlayMissionOne(folder, "dead", idle + "40.0 quit\n");
  EXPECT_EQ(dead.mission["status"], "failed");
  EXPECT_EQ(dead.panel, "GameOver");

  const Played retried =
      PlayMissionOne(folder, "retried", idle + "40.0 key down Return\n40.1 key up Return\n56.0 quit\n");
  EXPECT_EQ(retried.mission["number"], 1) << "the retry plays the mission that was lost";
  // The level comes again and the HUD runs its opening sequence before the mission starts.
  EXPECT_EQ(retried.mission["status"], "running") << retried.mission;
  EXPECT_LT(retried.mission["timeMs"].get<int>(), 16000) << "the clock started again after the retry";
  EXPECT_NE(retried.panel, "GameOver");
  std::filesystem::remove_all(folder);
}

TEST(InterfacePlay, ContinueOnTheResultsOfMissionOnePlaysMissionTwo) {
  const std::filesystem::path folder = FreshFolder("tolvar-interface-continue");
  // Mission 1's own script wins it; instead of its quit, Enter on the selected continue button.
  std::ifstream in(kAssets / "InputScripts/Mission1.txt");
  std::string script, line;
  while (std::getline(in, line)) {
    if (line.find("quit") == std::string::npos) script += line + "\n";
  }
  const Played next =
      PlayMissionOne(folder, "continued", script + "34.0 key down Return\n34.1 key up Return\n50.0 quit\n", true);
  EXPECT_EQ(next.mission["number"], 2) << next.mission;
  EXPECT_EQ(next.mission["status"], "running") << next.mission;
  EXPECT_NE(next.panel, "Results");
  std::filesystem::remove_all(folder);
}

}  // namespace
