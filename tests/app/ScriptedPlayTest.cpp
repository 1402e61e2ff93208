// The example scripted runs played by the game program itself, headless, each checked by its report:
// the hero walked, turned towards a building, jumped and fired every weapon at its wall, with the
// keyboard and mouse and with a pad; and he shot the props near the start to pieces and picked up
// what a crate dropped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameProcess.h"
#include "platform/input/InputScript.h"

using testsupport::GameProcess;
using testsupport::ReadReport;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(TOLVAR_TEST_ASSETS) / "InputScripts";

std::filesystem::path FreshFolder(const std::string& name) {
  // Named for this test process: runs of the suite in other checkouts on the same machine use the
  // same temporary folder, and one would clear another's reports.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

struct ScriptedRun {
  std::string name;
  std::filesystem::path report;
  std::unique_ptr<GameProcess> game;
};

// Starts a headless run of the script; the frame limit only guards against a script that never quits.
ScriptedRun StartRun(const std::filesystem::path& folder, const std::string& name, const std::string& script,
                     int frames = 3000) {
  ScriptedRun run;
  run.name = name;
  run.report = folder / (name + ".json");
  run.game = std::make_unique<GameProcess>(
      std::vector<std::string>{"--headless", "--frames", std::to_string(frames), "--seed", "3", "--data-dir",
                               (folder / name).string(), "--input", (kScripts / script).string(), "--report",
                               run.report.string()},
      folder / (name + ".out"));
  return run;
}

}  // namespace

// Every example script reads without a fault, and ends with "quit" so that a run of it stops by itself.
TEST(ScriptedPlay, TheExampleScriptsReadAndEndByQuitting) {
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().string());
    ++scripts;
    try {
      const eng::InputScript script = eng::InputScript::LoadFile(entry.path());
      ASSERT_FALSE(script.events().empty());
      EXPECT_EQ(script.events().back().kind, eng::InputScriptEvent::Kind::Quit);
    } catch (const eng::InputScriptError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_GT(scripts, 0) << "no scripts in " << kScripts;
}

// The keyboard-and-mouse and the pad script each walk the hero down the street, fire every weapon
// (each has fewer rounds than before the first shot) and hit the ground at the foot of the wall he
// faces; the keyboard script played twice gives the same report to the byte.
TEST(ScriptedPlay, WalkTurnJumpAndFireEveryWeapon) {
  const std::filesystem::path folder = FreshFolder("tolvar-scripted-play");
  // The keyboard run stopped at 5.5 s, after the jump and before the first shot: the full magazines.
  ScriptedRun before = StartRun(folder, "before-firing", "WalkTurnJumpFire.txt", 330);
  std::vector<ScriptedRun> runs;
  runs.push_back(StartRun(folder, "keyboard", "WalkTurnJumpFire.txt"));
  runs.push_back(StartRun(folder, "keyboard-again", "WalkTurnJumpFire.txt"));
  runs.push_back(StartRun(folder, "pad", "WalkTurnJumpFirePad.txt"));
  ASSERT_EQ(before.game->ExitCode(), 0) << before.game->output();
  auto start = ReadReport(before.report);
  ASSERT_TRUE(start);
  ASSERT_TRUE((*start)["hero"].is_object()) << "no hero in the report: the level did not build the hero";
  EXPECT_EQ((*start)["shots"]["fired"], 0) << "the hero fired before the script's first shot";
  const auto& fullAmmo = (*start)["hero"]["ammo"];
  for (ScriptedRun& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_TRUE(run.game->started());
    ASSERT_EQ(run.game->ExitCode(), 0) << run.game->output();
    auto report = ReadReport(run.report);
    ASSERT_TRUE(report);
    const auto& r = *report;
    EXPECT_LT(r["frames"].get<uint64_t>(), 3000u) << "the script's quit did not end the run";
    ASSERT_TRUE(r["hero"].is_object()) << "no hero in the report: the level did not build the hero at the start point";
    const auto& hero = r["hero"];
    EXPECT_EQ(hero["state"], "onFoot");
    EXPECT_GT(hero["distanceWalked"].get<double>(), 5.0) << hero;
    for (const char* kind : {"DesertEagle", "Remington", "AK47", "Rpg"}) {
      ASSERT_TRUE(hero["ammo"].contains(kind)) << kind << " missing from " << hero["ammo"];
      ASSERT_TRUE(fullAmmo.contains(kind)) << kind << " missing from " << fullAmmo;
      EXPECT_LT(hero["ammo"][kind].get<int>(), fullAmmo[kind].get<int>()) << kind << " never fired";
    }
    EXPECT_EQ(hero["weapon"], "AK47") << "the last switch was back to the rifle";
    const auto& shots = r["shots"];
    EXPECT_GE(shots["fired"].get<uint64_t>(), 4u) << shots;
    uint64_t hits = 0;
    for (const auto& [branch, count] : shots["hits"].items()) hits += count.get<uint64_t>();
    EXPECT_GT(hits, 0u) << "nothing was hit: the hero should face a wall " << shots;
    EXPECT_GT(shots["hits"]["Ricochet"].get<uint64_t>(), 0u) << "no shot struck the ground " << shots;
    if (run.name == "pad") {
      // Y held bullet time for half a second: the meter drained and had no time to fill up again.
      EXPECT_LT(hero["bulletTimeMeter"].get<double>(), 1.0) << hero;
      EXPECT_EQ(hero["inBulletTime"], false);
    }
  }
  EXPECT_EQ(GameProcess::Contents(runs[0].report), GameProcess::Contents(runs[1].report))
      << "the same seed, frame time and input gave two different reports";
  std::filesystem::remove_all(folder);
}

// Shooting the props near the start breaks them: one shot sets off the row of explosive barrels, each
// once, a cash crate shot open drops its cash where the hero walks over to pick it up, and the same seed
// gives the same report.
TEST(ScriptedPlay, ShotsBreakThePropsNearTheStartAndTheHeroPicksUpWhatACrateDropped) {
  const std::filesystem::path folder = FreshFolder("tolvar-scripted-props");
  std::vector<ScriptedRun> runs;
  runs.push_back(StartRun(folder, "props", "ShootProps.txt"));
  runs.push_back(StartRun(folder, "props-again", "ShootProps.txt"));
  for (ScriptedRun& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_EQ(run.game->ExitCode(), 0) << run.game->output();
    auto report = ReadReport(run.report);
    ASSERT_TRUE(report);
    const auto& r = *report;
    EXPECT_GT(r["shots"]["hits"]["Destructible"].get<uint64_t>(), 1u) << r["shots"];
    // The six barrels of the row, and the crate.
    EXPECT_GE(r["destructiblesBroken"].get<uint64_t>(), 7u);
    EXPECT_GE(r["explosions"].get<uint64_t>(), 6u) << "each barrel of the row goes off";
    EXPECT_TRUE(r["pickUps"].contains("CashBriefcase")) << "the cash crate's briefcase " << r["pickUps"];
    EXPECT_GT(r["cash"].get<int64_t>(), 0);
    EXPECT_EQ(r["hero"]["state"], "onFoot") << "the row is far enough from the start to be shot safely";
  }
  EXPECT_EQ(GameProcess::Contents(runs[0].report), GameProcess::Contents(runs[1].report));
  std::filesystem::remove_all(folder);
}
