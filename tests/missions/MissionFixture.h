#pragma once
// A headless engine with the game's registration and content, a data folder of its own for the save,
// and a few missions of every kind of target in the shared data. The parts a mission hands over to
// that are not in the game yet (the end screens, medals) are counted here.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "combat/hero/Tolvar.h"
#include "core/CoreTestSupport.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "ui/GamePanel.h"

namespace tolvar::testing {

inline constexpr const char* kTestMissions = R"(
Missions_Begin
  Mission1 [#target: Enemy, #targetAmount: 3, #targetTime: 120000, #targetScore: 1000, #spawnLocation: Harbour, #enemySet: [EnemySuit, EnemySwat], #rewards: [Cash500], #ambientStyle: Level3]
  Mission2 [#target: Traffic, #targetAmount: 2, #targetTime: 90000, #targetScore: 500]
  Mission3 [#target: Unit, #targetAmount: 2]
  Mission4 [#target: Barrel, #targetAmount: 2]
  Mission5 [#target: Treasures, #targetAmount: 3]
  Mission6 [#target: EnemySuit, #targetAmount: 1, #isHorsePlayer: true, #canJump: false]
  Mission7 [#target: Enemy, #targetAmount: 3.0]
Missions_End
)";

class MissionFixture : public ::testing::Test {
 protected:
  MissionFixture() {
    static std::atomic<int> counter{0};
    data_ = std::filesystem::temp_directory_path() /
            ("tolvar_missions_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    eng::Layers::Load(kAssets / "Settings/Layers.json");
    ResetCoreState();
    RegisterGameTypes(eng::TypeRegistry::Get());
    MissionManager::ResetState();
    eng::Engine::Options options;
    options.assets = kAssets;
    options.dataFolder = data_;
    engine_ = std::make_unique<eng::Engine>(options);
    Data::Initialize(ReadFile(kAssets / "Data/Globals.txt"), ReadFile(kAssets / "Data/Shared.txt") + kTestMissions);
    GameData::loopMissionsAt = 6;
    MissionManager::results = [this] { ++results; };
    MissionManager::gameOver = [this] { ++gameOvers; };
    MissionManager::progressMedal = [this](int medal, int amount) { medals[medal] += amount; };
  }

  ~MissionFixture() override {
    MissionManager::results = nullptr;
    MissionManager::gameOver = nullptr;
    MissionManager::progressMedal = nullptr;
    MissionManager::ResetState();
    engine_.reset();
    ResetCoreState();
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  // Mission n set up and started.
  MissionData& Start(int mission) {
    MissionManager::SetupMission(mission);
    MissionManager::StartMission();
    return *MissionManager::missionData;
  }

  // A run of mission n that takes that many milliseconds and scores that much, then completes.
  void Complete(int mission, int time, int score) {
    MissionData& data = Start(mission);
    data.time = time;
    data.score = score;
    MissionManager::CompleteMission();
  }

  std::filesystem::path data_;
  std::unique_ptr<eng::Engine> engine_;
  int results = 0;
  int gameOvers = 0;
  std::map<int, int> medals;  // medal → progress
};

}  // namespace tolvar::testing
