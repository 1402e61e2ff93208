#pragma once
// The game started for a benchmark as a player starts it, headless: its scenes from the build list,
// the engine systems and the game scene's interface, with the city's navigation mesh kept between
// runs in a data folder of the benchmark's own (the first run builds it). The caller has registered
// the game's classes and chosen the level's mission.
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSceneInterface.h"
#include "app/GameTypes.h"
#include "platform/scene/Engine.h"

namespace benchsupport {

inline std::unique_ptr<eng::Engine> StartGame(const std::string& benchName, uint32_t seed) {
  eng::Engine::Options options;
  options.assets = TOLVAR_BENCH_ASSETS;
  options.headless = true;
  options.seed = seed;
  options.dataFolder = std::filesystem::temp_directory_path() / ("tolvar-" + benchName);
  std::filesystem::create_directories(options.dataFolder);
  auto engine = std::make_unique<eng::Engine>(options);
  engine->scenes().LoadBuildList();
  tolvar::EnableEngineSystems(*engine);
  engine->AddSystem<tolvar::GameSceneInterface>();
  engine->scenes().LoadScene(0);
  return engine;
}

}  // namespace benchsupport
