// A row of 50 explosive barrels, as the city stands them along its pavements (1.1 m apart), with the
// game's own data, templates and sounds: the explosions with their pooled effects, the blast spheres,
// and the barrels' breaks into flung bodies. Measured: the frame in which they go off, and the 60
// frames after it (the spheres growing, the bodies flying and settling). Two ways of setting them off:
// all 50 hit in one frame, and only the first, its blast setting off the next and so on down the row.
// Each iteration builds the row afresh; times are of the engine's frame (logic, physics, effects),
// plus, for the first frame, the hits that set the barrels off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/destructibles/DestructibleTypes.h"
#include "combat/explosions/AreaDamageManager.h"
#include "combat/explosions/ExplosionManager.h"
#include "combat/explosions/ExplosionTypes.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/CoreTypes.h"
#include "core/data/TextLoader.h"
#include "core/pools/PoolManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace {

using namespace tolvar;

constexpr float kFrame = 1.0f / 60;
constexpr int kBarrels = 50;
constexpr int kAfter = 60;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class BarrelRow {
 public:
  BarrelRow() : engine_(Options()) {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterRenderTypes(registry);
    RegisterCoreTypes(registry);
    RegisterProjectileTypes(registry);
    RegisterDestructibleTypes(registry);
    RegisterExplosionTypes(registry);
    InstallExplosions();
    eng::Layers::Load(std::string(TOLVAR_BENCH_ASSETS) + "/Settings/Layers.json");
    eng::EnablePhysics(engine_);
    const auto shared = engine_.resources().LoadText("Data/Shared");
    if (!shared) throw std::runtime_error("no Data/Shared under the assets");
    Data::Shared = Dictionary{};
    TextLoader::LoadText(*shared, Data::Shared);
    GameData::createDestructibles = true;
    PoolManager::Initialize();
    ProjectileManager::Reset();
    ProjectileManager::Initialize();
    ImpactManager::Reset();
    ImpactManager::Initialize();
    ExplosionManager::Reset();
    ExplosionManager::Initialize();
    DestructibleManager::Reset();
    DestructibleManager::Initialize();
    AreaDamageManager::Reset();
    AreaDamageManager::Initialize();
    DestructibleManager::addPickUps = [](eng::Vector3, std::vector<std::string>&, float) {};
    DestructibleManager::addSpawners = [](eng::Vector3, const std::vector<std::string>&) {};
    DestructibleManager::processTarget = [](const std::string&, int) {};

    eng::GameObject& street = engine_.CreateObject("Street");
    street.transform().SetPosition({0, -0.5f, 0});
    street.AddComponent<eng::BoxCollider>().SetSize({200, 1, 200});
    for (int i = 0; i < kBarrels; ++i) {
      eng::GameObject& barrel = engine_.CreateObject("ExplosiveBarrel_" + std::to_string(i + 1));
      barrel.transform().SetPosition({-27.0f + 1.1f * i, 0.45f, 0});
      barrel.transform().SetLocalScale({0.6f, 0.9f, 0.6f});
      barrel.AddComponent<eng::MeshRenderer>().SetColor(eng::Color(0.75f, 0.15f, 0.1f));
      barrel.AddComponent<eng::BoxCollider>();
      if (Destructible* d = DestructibleManager::AddDestructible(barrel)) barrels_.push_back(d);
    }
    if (static_cast<int>(barrels_.size()) != kBarrels) throw std::runtime_error("not every barrel was registered");
    for (int i = 0; i < 5; ++i) engine_.RunFrame(kFrame);
  }
  ~BarrelRow() {
    DestructibleManager::Reset();
    DestructibleManager::addPickUps = nullptr;
    DestructibleManager::addSpawners = nullptr;
    DestructibleManager::processTarget = nullptr;
    AreaDamageManager::Reset();
    ExplosionManager::Reset();
    ImpactManager::Reset();
    ProjectileManager::Reset();
    PoolManager::Reset();
  }

  // Sets off `count` barrels from the start of the row and runs that frame; its seconds.
  double SetOff(int count) {
    const auto start = std::chrono::steady_clock::now();
    ProjectileData shot;
    shot.damage = 1000;
    for (int i = 0; i < count; ++i) barrels_[i]->Damage(shot, HitData{});
    engine_.RunFrame(kFrame);
    return Seconds(start);
  }
  double Frame() {
    const auto start = std::chrono::steady_clock::now();
    engine_.RunFrame(kFrame);
    return Seconds(start);
  }
  int explosions() const { return ExplosionManager::explosions; }

 private:
  static eng::Engine::Options Options() {
    eng::Engine::Options options;
    options.assets = TOLVAR_BENCH_ASSETS;
    options.seed = 5;
    return options;
  }

  eng::Engine engine_;
  std::vector<Destructible*> barrels_;
};

void Measure(benchmark::State& state, int setOff) {
  double worstAfter = 0, sumAfter = 0, worstAny = 0;
  int exploded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto row = std::make_unique<BarrelRow>();
    state.ResumeTiming();
    const double first = row->SetOff(setOff);
    worstAny = std::max(worstAny, first);
    for (int i = 0; i < kAfter; ++i) {
      const double t = row->Frame();
      worstAfter = std::max(worstAfter, t);
      worstAny = std::max(worstAny, t);
      sumAfter += t;
    }
    state.SetIterationTime(first);
    exploded = row->explosions();
    state.PauseTiming();
    row.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["after_mean_ms"] = sumAfter / (n * kAfter) * 1e3;
  state.counters["after_worst_ms"] = worstAfter * 1e3;
  state.counters["worst_ms"] = worstAny * 1e3;
  state.counters["explosions"] = exploded;
}

// The frame in which all 50 are hit at once.
void BM_FiftyBarrelsAtOnce(benchmark::State& state) { Measure(state, kBarrels); }
BENCHMARK(BM_FiftyBarrelsAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The frame in which the first is hit; the rest follow through their blasts.
void BM_FiftyBarrelsInAChain(benchmark::State& state) { Measure(state, 1); }
BENCHMARK(BM_FiftyBarrelsInAChain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
