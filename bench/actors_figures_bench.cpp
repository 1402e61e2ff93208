// The people of the city at work: the game started as the player starts it (its scenes, the city,
// the level's navigation mesh from its cache), the hero standing at the start, 30 enemies round him
// within reach, closing in and shooting, and 20 civilians walking their routes on the pavements. One
// frame of 1/60 s of everything but the drawing (game logic, navigation, animation, physics, sound)
// is measured. The spawners are switched off and every figure is unhurt by shots, so that the count
// stays the same from frame to frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "actors/CharacterEnemyInput.h"
#include "actors/CharacterManager.h"
#include "actors/Enemy.h"
#include "actors/civilians/Civilian.h"
#include "actors/civilians/Waypoint.h"
#include "actors/spawners/SpawnerManager.h"
#include "app/GameSceneInterface.h"
#include "app/GameTypes.h"
#include "combat/hero/Tolvar.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/CoreTypes.h"
#include "core/flow/LevelNavigation.h"
#include "core/startup/Scripts.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

#include "BenchGame.h"

namespace {

using namespace tolvar;
using eng::Vector3;

constexpr double kFrame = 1.0 / 60;
constexpr int kEnemies = 30;
constexpr int kCivilians = 20;
const char* const kEnemyKinds[] = {"EnemySoldier", "EnemySuit", "EnemySwat", "EnemyArmored"};

class FiguresInTheCity {
 public:
  FiguresInTheCity() {
    const std::filesystem::path assets = TOLVAR_BENCH_ASSETS;
    eng::Log::SetStderrLevel(eng::LogLevel::Warning);
    eng::Layers::Load(assets / "Settings/Layers.json");
    ResetCoreState();
    RegisterGameTypes(eng::TypeRegistry::Get());
    engine_ = benchsupport::StartGame("actors-figures-bench", 11);
    auto* nav = engine_->GetSystem<eng::NavigationSystem>();
    // The loading panel waits for the mesh (built on a worker the first time).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!(Scripts::tolvar && nav->mesh() && !nav->meshPending()) && std::chrono::steady_clock::now() < giveUp) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Tolvar* hero = Scripts::tolvar.get();
    if (!hero || !nav->mesh()) throw std::runtime_error("the open world did not start (no hero or no mesh)");
    hero->characterData.godMode = true;

    // Only the figures placed here: the spawners stop, and what they made so far goes.
    SpawnerManager::SetSpawnersActive(false);
    for (eng::Transform* child : CharacterManager::characterHolder->transform().children()) {
      if (&child->gameObject() != &hero->gameObject()) engine_->Destroy(child->gameObject());
    }
    Frame();

    // The enemies on a grid over the street round the hero, none further than 10.3 m from him.
    const Vector3 at = hero->transform().position();
    int n = 0;
    for (float dz : {-9.0f, -6.0f, -3.0f, 3.0f, 6.0f, 9.0f}) {
      for (float dx : {-5.0f, -2.5f, 0.0f, 2.5f, 5.0f}) {
        SpawnData spawn;
        spawn.position = at + Vector3(dx, 0, dz);
        const std::string kind = kEnemyKinds[n++ % std::size(kEnemyKinds)];
        if (!CharacterManager::AddCharacter(kind, CharacterManager::CONTROLLER::AI, spawn)) {
          throw std::runtime_error("no " + kind);
        }
        auto* enemy = CharacterManager::lastCharacter()->GetComponent<Enemy>();
        enemy->characterData.godMode = true;
        enemies_.emplace_back(enemy);
      }
    }
    // The civilians at the waypoints of the routes round the blocks, each walking the nearest route.
    std::vector<Vector3> stops;
    for (const Waypoint* w : engine_->FindObjectsOfType<Waypoint>()) stops.push_back(w->transform().position());
    if (stops.empty()) throw std::runtime_error("the city has no waypoints");
    for (int i = 0; i < kCivilians; ++i) {
      SpawnData spawn;
      spawn.position = stops[static_cast<size_t>(i) % stops.size()] + Vector3(0.6f * static_cast<float>(i / 24), 0, 0);
      const std::string kind = i % 6 == 0 ? "Angela" : "Angela_" + std::to_string(i % 6 + 1);
      if (!CharacterManager::AddCharacter(kind, CharacterManager::CONTROLLER::AI, spawn)) {
        throw std::runtime_error("no " + kind);
      }
      auto* civilian = CharacterManager::lastCharacter()->GetComponent<Civilian>();
      civilian->characterData.godMode = true;
      civilians_.emplace_back(civilian);
    }
    CharacterManager::AllowInputEnemies(true);
    // Into the fight: posts reached, guns up, civilians under way.
    for (int i = 0; i < 300; ++i) Frame();
  }

  ~FiguresInTheCity() {
    engine_.reset();
    ResetCoreState();
  }

  double Frame() {
    const auto start = std::chrono::steady_clock::now();
    engine_->RunFrame(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  int EnemiesAlive() const {
    int n = 0;
    for (const auto& e : enemies_) n += e && !e->IsDead();
    return n;
  }
  int Attacking() const {
    int n = 0;
    for (const auto& e : enemies_) {
      auto* input = e ? static_cast<CharacterEnemyInput*>(e->controller.get()) : nullptr;
      n += input && input->state == CharacterEnemyInput::States::ATTACK && input->primaryFire;
    }
    return n;
  }
  // Rounds left in all the enemies' magazines (as good as endless): what they fire comes off it.
  long RoundsLeft() const {
    long n = 0;
    for (const auto& e : enemies_) n += e && e->weapon ? e->weapon->ammo : 0;
    return n;
  }
  // Civilians standing in the street now (the mesh's road polygons), for the share of time they
  // spend off the pavements and parks.
  int CiviliansInTheStreet() const {
    const eng::NavMesh* mesh = engine_->GetSystem<eng::NavigationSystem>()->mesh();
    int n = 0;
    for (const auto& c : civilians_) {
      if (c) n += mesh->AreaAt(c->transform().position(), 1.0f) == LevelNavigation::kRoadArea;
    }
    return n;
  }
  int CiviliansWalking() const {
    int n = 0;
    for (const auto& c : civilians_) {
      auto* agent = c ? c->gameObject().GetComponent<eng::NavMeshAgent>() : nullptr;
      n += agent && agent->desiredVelocity().SqrMagnitude() > 0.01f;
    }
    return n;
  }

 private:
  std::unique_ptr<eng::Engine> engine_;
  std::vector<eng::Handle<Enemy>> enemies_;
  std::vector<eng::Handle<Civilian>> civilians_;
};

FiguresInTheCity& World() {
  static FiguresInTheCity world;
  return world;
}

void BM_FiguresFrame(benchmark::State& state) {
  FiguresInTheCity& world = World();
  const long rounds = world.RoundsLeft();
  long inTheStreet = 0;
  for (auto _ : state) {
    state.SetIterationTime(world.Frame());
    inTheStreet += world.CiviliansInTheStreet();
  }
  const double seconds = static_cast<double>(state.iterations()) * kFrame;
  state.counters["civilianTimeInTheStreet"] =
      static_cast<double>(inTheStreet) / static_cast<double>(state.iterations() * kCivilians);
  state.counters["roundsPerGameSecond"] = static_cast<double>(rounds - world.RoundsLeft()) / seconds;
  state.counters["enemies"] = world.EnemiesAlive();
  state.counters["shooting"] = world.Attacking();
  state.counters["civiliansWalking"] = world.CiviliansWalking();
  state.counters["shotsFlying"] = ProjectileManager::flyingProjectiles;
}
BENCHMARK(BM_FiguresFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
