// The example street fight played by the game program itself, headless: the hero stands at the start
// point and fires for a minute at the suits the post up the street sends him. Each report counts the
// spawns, the kills and the damage he took, and the same seed gives the same fight.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameProcess.h"

using testsupport::GameProcess;
using testsupport::ReadReport;

namespace {

int Sum(const nlohmann::ordered_json& counts) {
  int sum = 0;
  for (const auto& [key, count] : counts.items()) sum += count.get<int>();
  return sum;
}

}  // namespace

TEST(StreetFightPlay, StandingAndFiringAtTheStartKillsEnemiesAndTakesHits) {
  // Named for this test process, so checkouts tested side by side do not clear each other's reports.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("tolvar-street-fight-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string script = (std::filesystem::path(TOLVAR_TEST_ASSETS) / "InputScripts/StandAndFire.txt").string();
  struct Run {
    std::string name;
    int frames;  // 0: until the script quits
    std::filesystem::path report;
    std::unique_ptr<GameProcess> game;
  };
  // The first seconds, before the post's first suit has walked up; the whole fight, twice.
  std::vector<Run> runs;
  for (auto [name, frames] : {std::pair{"first-seconds", 300}, {"fight", 0}, {"fight-again", 0}}) {
    Run run{name, frames, folder / (std::string(name) + ".json"), nullptr};
    std::vector<std::string> args = {"--headless", "--seed", "3",        "--data-dir",       (folder / name).string(),
                                     "--input",    script,   "--report", run.report.string()};
    // The frame limit of a whole run only guards against a script that never quits.
    args.insert(args.end(), {"--frames", std::to_string(frames ? frames : 6000)});
    run.game = std::make_unique<GameProcess>(args, folder / (std::string(name) + ".out"));
    runs.push_back(std::move(run));
  }
  for (Run& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_TRUE(run.game->started());
    ASSERT_EQ(run.game->ExitCode(), 0) << run.game->output();
    auto report = ReadReport(run.report);
    ASSERT_TRUE(report);
    const auto& r = *report;
    ASSERT_TRUE(r["hero"].is_object()) << "no hero in the report: the level did not build the hero";
    ASSERT_TRUE(r["spawns"].is_object() && r["figures"]["kills"].is_object()) << r;
    if (run.frames) {
      EXPECT_EQ(r["damageTaken"].get<double>(), 0.0) << "the hero was hit before any enemy walked up";
      EXPECT_EQ(Sum(r["figures"]["kills"]), 0) << r["figures"];
      continue;
    }
    EXPECT_LT(r["frames"].get<int>(), 6000) << "the script's quit did not end the run";
    const int spawns = Sum(r["spawns"]), kills = Sum(r["figures"]["kills"]);
    EXPECT_GT(spawns, 0) << "no spawner near the start released anyone " << r["spawns"];
    EXPECT_GE(kills, 1) << "the hero killed no one " << r["figures"] << " " << r["shots"];
    EXPECT_LE(kills, spawns) << "more were killed than were spawned";
    EXPECT_GT(r["damageTaken"].get<double>(), 0.0) << "no enemy's shot hit the hero";
    EXPECT_GT(r["shots"]["hits"]["Character"].get<int>(), 0) << r["shots"];
    EXPECT_LT(r["hero"]["distanceWalked"].get<double>(), 1.0) << "the hero should stand where he starts";
    // The fight is free roam: the open world's mission runs on, its clock counting, the kills scored.
    EXPECT_EQ(r["mission"]["number"], 25);
    EXPECT_EQ(r["mission"]["status"], "running");
    EXPECT_GT(r["mission"]["timeMs"].get<int>(), 0);
    EXPECT_GT(r["mission"]["score"].get<int>(), 0) << r["mission"];
  }
  EXPECT_EQ(GameProcess::Contents(runs[1].report), GameProcess::Contents(runs[2].report))
      << "the same seed, frame time and input gave two different fights";
  std::filesystem::remove_all(folder);
}
