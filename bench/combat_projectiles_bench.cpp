// Shots over the game's own city: 200 projectiles of mixed kinds kept in flight (pistol, rifle,
// shotgun and enemy bullets, rockets and grenades, each shot from a street at a random bearing),
// with their rays, hits, impact effects, trails and the grenades' bodies. One frame of 1/60 s (logic
// and physics) is measured, and the same city frame without any shots beside it.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "combat/characters/CharacterTypes.h"
#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/Projectile.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "combat/projectiles/Rocket.h"
#include "core/CoreTypes.h"
#include "core/data/TextLoader.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

#include "BenchShots.h"

namespace {

using namespace tolvar;

constexpr float kFrame = 1.0f / 60;

class ShotsOverTheCity {
 public:
  ShotsOverTheCity() : engine_(Options()) {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterRenderTypes(registry);
    RegisterCoreTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterProjectileTypes(registry);
    eng::Layers::Load(std::string(TOLVAR_BENCH_ASSETS) + "/Settings/Layers.json");
    eng::EnablePhysics(engine_);
    engine_.scenes().RegisterScene("City", 0);
    engine_.scenes().LoadScene("City");
    engine_.RunFrame(kFrame);
    const auto shared = engine_.resources().LoadText("Data/Shared");
    if (!shared) throw std::runtime_error("no Data/Shared under the assets");
    TextLoader::LoadText(*shared, Data::Shared);
    PoolManager::Initialize();
    ProjectileManager::Reset();
    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    // Pools large enough that no copy in flight is taken back.
    PoolManager::CreatePool("Projectiles/", "DefaultBullet", 150);
    PoolManager::CreatePool("Projectiles/", "RpgRocket", 35);
    PoolManager::CreatePool("Projectiles/", "Grenade", 35);
    // The blasts are not part of this measurement.
    ProjectileManager::addExplosion = [](const std::string&, eng::Vector3) {};
    ProjectileManager::addAreaDamage = [](const std::string&, eng::Vector3, eng::Handle<eng::GameObject>) {};
    for (int i = 0; i < 600; ++i) Frame(true);  // into the steady state: shots ending and new ones leaving
  }
  ~ShotsOverTheCity() {
    ProjectileManager::Reset();
    ImpactManager::Reset();
    PoolManager::Reset();
  }

  // Tops every kind up to its share, then runs one frame; returns the frame's seconds.
  double Frame(bool withShots) {
    if (withShots) shots_.TopUp(engine_);
    const auto start = std::chrono::steady_clock::now();
    engine_.RunFrame(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  int flying() const { return ProjectileManager::flyingProjectiles; }

 private:
  static eng::Engine::Options Options() {
    eng::Engine::Options options;
    options.assets = TOLVAR_BENCH_ASSETS;
    options.seed = 5;
    return options;
  }

  eng::Engine engine_;
  benchsupport::ShotTopUp shots_{3};
};

ShotsOverTheCity& World() {
  static ShotsOverTheCity world;
  return world;
}

void BM_ProjectileFrame(benchmark::State& state) {
  ShotsOverTheCity& world = World();
  for (auto _ : state) state.SetIterationTime(world.Frame(true));
  state.counters["flying"] = world.flying();
}
BENCHMARK(BM_ProjectileFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CityFrameWithoutShots(benchmark::State& state) {
  ShotsOverTheCity& world = World();
  for (int i = 0; i < 400; ++i) world.Frame(false);  // everything in the air has come down
  for (auto _ : state) state.SetIterationTime(world.Frame(false));
  state.counters["flying"] = world.flying();
}
BENCHMARK(BM_CityFrameWithoutShots)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
