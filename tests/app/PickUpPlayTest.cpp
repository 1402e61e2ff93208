// The example run over the pick-ups laid out at the start point, played by the game program itself:
// the hero collects the row one by one, gets each gadget, and the magnet at its end draws in the
// valuables beyond it. Each is counted once, and the cash is theirs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameProcess.h"

using testsupport::GameProcess;
using testsupport::ReadReport;

TEST(PickUpPlay, WalkingDownTheRowCollectsEveryPickUpOnce) {
  const std::filesystem::path folder = testsupport::FreshFolder("tolvar-pickup-play");
  const std::filesystem::path report = folder / "report.json";
  const std::filesystem::path script = std::filesystem::path(TOLVAR_TEST_ASSETS) / "InputScripts/WalkOverPickUps.txt";
  GameProcess game({"--headless", "--frames", "3000", "--seed", "3", "--data-dir", (folder / "data").string(),
                    "--input", script.string(), "--report", report.string()},
                   folder / "out.txt");
  ASSERT_TRUE(game.started());
  ASSERT_EQ(game.ExitCode(), 0) << game.output();
  const auto r = ReadReport(report);
  ASSERT_TRUE(r);
  const auto& pickUps = (*r)["pickUps"];
  for (const char* kind : {"CashSmall", "HealthBig", "TimeFreeze", "Pigeon", "CashForKills", "RapidFire", "Gold",
                           "Magnet", "CashBig", "Diamond", "CashMedium", "Silver"}) {
    EXPECT_EQ(pickUps.value(kind, 0), 1) << kind << " in " << pickUps;
  }
  EXPECT_EQ((*r)["gadgets"], nlohmann::ordered_json({"TimeFreeze", "Pigeon", "CashForKills", "RapidFire", "Magnet"}));
  EXPECT_EQ((*r)["cash"], 10 + 100 + 50 + 500 + 25 + 50);
  EXPECT_EQ((*r)["power"]["kind"], "None");
}
