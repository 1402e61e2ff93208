// The bot's pass over the missions: each mission the shared data hold is started as `tolvar --headless
// --bot --mission N` starts it (the city, the level's navigation mesh from its cache, the opening) and
// played by the bot to its win and the bot's quit, frames of 1/60 s run as fast as they go. Measured: the
// wall time of the whole run, from the scene's load to the quit; the counters tell the game time it
// covered, the frames a second, and the share of the time the bot's own looking and deciding took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/GameSceneInterface.h"
#include "app/GameTypes.h"
#include "app/bot/Bot.h"
#include "core/CoreTypes.h"
#include "core/data/Dictionary.h"
#include "core/data/TextLoader.h"
#include "core/flow/LoaderScript.h"
#include "missions/MissionManager.h"
#include "missions/MissionTypes.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace {

using namespace tolvar;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr uint64_t kFrameLimit = 60 * 60 * 5;  // five minutes of game: a bot that cannot win stops

const std::filesystem::path kAssets = TOLVAR_BENCH_ASSETS;

// The bot, its own time on the clock.
class TimedBot : public Bot {
 public:
  using Bot::Bot;
  void EndFrame(eng::Engine& engine) override {
    const auto start = Clock::now();
    Bot::EndFrame(engine);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  double seconds = 0;
};

bool MissionExists(int mission) {
  std::ifstream in(kAssets / "Data/Shared.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Dictionary data;
  TextLoader::LoadText(text, data);
  const DicEntry* missions = data.Find("Missions");
  return missions && missions->d().Contains("Mission" + std::to_string(mission));
}

struct Run {
  double seconds = 0, botSeconds = 0;
  uint64_t frames = 0;
  bool won = false;
  int missionMs = 0;
};

Run PlayMission(int mission) {
  eng::Log::SetStderrLevel(eng::LogLevel::Error);
  eng::Layers::Load(kAssets / "Settings/Layers.json");
  ResetCoreState();
  MissionManager::ResetState();
  RegisterGameTypes(eng::TypeRegistry::Get());
  ChooseLevelMission(mission);
  eng::Engine::Options options;
  options.assets = kAssets;
  options.headless = true;
  options.seed = 3;
  // Kept between runs: the first run builds the city's mesh, the others load it.
  options.dataFolder = std::filesystem::temp_directory_path() / "tolvar-bot-bench";
  std::filesystem::create_directories(options.dataFolder);
  LoaderScript::meshInOneFrame = true;
  Run run;
  {
    eng::Engine engine(options);
    engine.scenes().LoadBuildList();
    EnableEngineSystems(engine);
    TimedBot& bot = engine.AddSystem<TimedBot>(*engine.GetSystem<eng::InputSystem>(), Bot::Mode::Win);
    const auto start = Clock::now();
    engine.AddSystem<GameSceneInterface>();
    engine.scenes().LoadScene(0);
    while (!engine.quitRequested() && run.frames < kFrameLimit) {
      engine.RunFrame(kFrame);
      ++run.frames;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.botSeconds = bot.seconds;
    run.won = MissionManager::status == MissionManager::Status::Completed;
    if (MissionManager::missionData) run.missionMs = MissionManager::missionData->time;
  }
  ResetCoreState();
  MissionManager::ResetState();
  return run;
}

void BM_BotWinsMission(benchmark::State& state) {
  const int mission = static_cast<int>(state.range(0));
  if (!MissionExists(mission)) {
    state.SkipWithError("the shared data hold no such mission");
    return;
  }
  Run total;
  int won = 0;
  for (auto _ : state) {
    const Run run = PlayMission(mission);
    state.SetIterationTime(run.seconds);
    total.seconds += run.seconds;
    total.botSeconds += run.botSeconds;
    total.frames += run.frames;
    won += run.won;
    total.missionMs = run.missionMs;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["won"] = won / iterations;
  state.counters["missionSeconds"] = total.missionMs / 1000.0;
  state.counters["gameSeconds"] = static_cast<double>(total.frames) * kFrame / iterations;
  state.counters["framesPerSecond"] = static_cast<double>(total.frames) / total.seconds;
  state.counters["botShare"] = total.botSeconds / total.seconds;
  state.counters["botMicrosecondsPerFrame"] = 1e6 * total.botSeconds / static_cast<double>(total.frames);
}
BENCHMARK(BM_BotWinsMission)->DenseRange(1, 10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
