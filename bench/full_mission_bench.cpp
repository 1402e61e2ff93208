// A busy mission in the game's own city, everything at once: the game started as the player starts it
// with mission 1 chosen (its scenes, the city, the level's navigation mesh from its cache), the hero at
// the start, 30 enemies round him closing in and shooting, 19 civilians walking their routes (50
// figures), 30 cars along the other streets, 10 of them driven up and down by a driver that exists only
// here and 20 parked, and 200 shots in flight (the enemies' own and, topped up before every frame, shots
// of mixed kinds from the streets at random bearings). One frame of 1/60 s of everything but the drawing
// (game logic, navigation, animation, physics, sound) is measured; the topping-up is not. Spawners are
// off, figures and cars ignore damage and blasts are left out (they have their own benchmark), so that
// the counts stay the same from frame to frame.
#include <benchmark/benchmark.h>

#include <time.h>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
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
#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/Projectile.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/CoreTypes.h"
#include "core/pools/PoolManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/MissionTypes.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/cars/Car.h"

#include "BenchDriver.h"
#include "BenchGame.h"
#include "BenchShots.h"

namespace {

using namespace tolvar;
using benchsupport::BenchDriver;
using benchsupport::ShotTopUp;
using eng::Vector3;

constexpr double kFrame = 1.0 / 60;
constexpr int kMission = 1;
constexpr int kEnemies = 30;
constexpr int kCivilians = 19;  // with the hero and the enemies, 50 figures
constexpr int kVehicles = 30;
constexpr int kDriven = 10;
const char* const kEnemyKinds[] = {"EnemySoldier", "EnemySuit", "EnemySwat", "EnemyArmored"};
const char* const kCarKinds[] = {"TrafficSportsCar", "TrafficSchoolBus", "TrafficTruckGasTrailer", "SportsCar"};

class BusyMission {
 public:
  BusyMission() {
    const std::filesystem::path assets = TOLVAR_BENCH_ASSETS;
    eng::Log::SetStderrLevel(eng::LogLevel::Warning);
    eng::Layers::Load(assets / "Settings/Layers.json");
    ResetCoreState();
    auto& registry = eng::TypeRegistry::Get();
    RegisterGameTypes(registry);
    BenchDriver::Register(registry);
    ChooseLevelMission(kMission);
    engine_ = benchsupport::StartGame("full-mission-bench", 11);
    auto* nav = engine_->GetSystem<eng::NavigationSystem>();
    // The loading panel waits for the mesh (built on a worker the first time); the mission starts
    // once the level is set up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!(Scripts::tolvar && nav->mesh() && !nav->meshPending() && MissionManager::missionInProgress) &&
           std::chrono::steady_clock::now() < giveUp) {
      RunFrame();
      // The mission's own enemies are about from the start: the hero must outlive the wait.
      if (Tolvar* hero = Scripts::tolvar.get()) hero->characterData.godMode = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Tolvar* hero = Scripts::tolvar.get();
    if (!hero || !nav->mesh()) throw std::runtime_error("the mission did not start (no hero or no mesh)");
    if (!MissionManager::missionInProgress) throw std::runtime_error("mission 1 did not start");

    // Only the figures placed here: the spawners stop, and what they made so far goes.
    SpawnerManager::SetSpawnersActive(false);
    for (eng::Transform* child : CharacterManager::characterHolder->transform().children()) {
      if (&child->gameObject() != &hero->gameObject()) engine_->Destroy(child->gameObject());
    }
    // Pools large enough that no shot in flight is taken back, and no blasts.
    PoolManager::CreatePool("Projectiles/", "DefaultBullet", 180);
    PoolManager::CreatePool("Projectiles/", "RpgRocket", 35);
    PoolManager::CreatePool("Projectiles/", "Grenade", 35);
    ProjectileManager::addExplosion = [](const std::string&, Vector3) {};
    ProjectileManager::addAreaDamage = [](const std::string&, Vector3, eng::Handle<eng::GameObject>) {};
    RunFrame();

    const Vector3 at = hero->transform().position();
    AddEnemies(at);
    AddCivilians();
    AddCars();
    CharacterManager::AllowInputEnemies(true);
    // Into the fight: posts reached, guns up, civilians and cars under way, shots in the air.
    for (int i = 0; i < 300; ++i) Frame();
  }

  ~BusyMission() {
    engine_.reset();
    ResetCoreState();
  }

  // Tops the shots up to 200, then runs one frame; returns the frame's seconds.
  double Frame() {
    shots_.TopUp(*engine_);
    return RunFrame();
  }

  int Figures() const {
    int n = Scripts::tolvar ? 1 : 0;
    for (const auto& e : enemies_) n += e && !e->IsDead();
    for (const auto& c : civilians_) n += c && !c->IsDead();
    return n;
  }
  int Shooting() const {
    int n = 0;
    for (const auto& e : enemies_) {
      auto* input = e ? static_cast<CharacterEnemyInput*>(e->controller.get()) : nullptr;
      n += input && input->state == CharacterEnemyInput::States::ATTACK && input->primaryFire;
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
  int Vehicles() const {
    int n = 0;
    for (const auto& v : VehicleManager::vehicles) {
      const Vehicle* vehicle = v ? v->GetComponent<Vehicle>() : nullptr;
      n += vehicle && !vehicle->vehicleData.destroyed;
    }
    return n;
  }
  // The driven cars' mean speed, m/s: that they are under way rather than stuck.
  double DrivenSpeed() const {
    double sum = 0;
    int n = 0;
    for (const auto& car : driven_) {
      if (!car || !car->rigidBody.get()) continue;
      sum += car->rigidBody->velocity().Magnitude();
      ++n;
    }
    return n ? sum / n : 0;
  }
  // The last frame's time on this thread's processor alone: on a shared machine the wall-clock time
  // also holds the time other programs took the core.
  double lastFrameCpuSeconds() const { return cpuSeconds_; }
  // Renderers in the scene: the drawing's share of each physics step goes through all of them.
  int Renderers() const { return static_cast<int>(engine_->GetSystem<eng::RenderSystem>()->renderers().size()); }
  int MeshRenderers() const {
    int n = 0;
    for (const eng::Renderer* r : engine_->GetSystem<eng::RenderSystem>()->renderers()) {
      n += dynamic_cast<const eng::MeshRenderer*>(r) != nullptr;
    }
    return n;
  }
  int Flying() const { return ShotTopUp::Flying(*engine_); }

 private:
  double RunFrame() {
    const double cpuStart = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    engine_->RunFrame(kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds_ = ThreadSeconds() - cpuStart;
    return seconds;
  }

  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }

  // On a grid over the street round the hero, none further than 10.3 m from him.
  void AddEnemies(Vector3 at) {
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
    if (static_cast<int>(enemies_.size()) != kEnemies) throw std::runtime_error("not all the enemies were placed");
  }

  // At the waypoints of the routes round the blocks, each walking the nearest route. A mission has no
  // people of its own: the routes become waypoints here as the free roam makes them.
  void AddCivilians() {
    if (eng::GameObject* routes = engine_->Find("Waypoints")) {
      for (eng::Transform* route : routes->transform().children()) {
        for (eng::Transform* point : route->children()) {
          if (!point->gameObject().GetComponent<Waypoint>()) point->gameObject().AddComponent<Waypoint>();
        }
      }
    }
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
  }

  // Whatever the mission parked stays; the rest of the 30 stand six to a north-south street in the
  // lane beside the kerb, 30 m apart, on the streets either side of the hero's. Every third of the
  // first 30 is driven as if someone sat in it: awake, never parking, the bench's driver at the wheel.
  void AddCars() {
    GameData::createVehicles = true;
    const int streets[] = {-2, -1, 1, 2, -3};
    for (int i = Vehicles(); i < kVehicles; ++i) {
      SpawnData spawn;
      spawn.position = {static_cast<float>(streets[(i / 6) % 5]) * 64.0f + 4.5f, 0,
                        -75.0f + 30.0f * static_cast<float>(i % 6)};
      Vehicle* vehicle = VehicleManager::AddVehicle(kCarKinds[i % 4], VehicleController::Empty, spawn, false);
      if (!vehicle) throw std::runtime_error(std::string("no vehicle ") + kCarKinds[i % 4]);
      vehicle->SetVehicleActive(true);
      if (i % 3 != 0 || static_cast<int>(driven_.size()) >= kDriven) continue;
      auto* car = dynamic_cast<Car*>(vehicle);
      if (!car) throw std::runtime_error("not a car");
      if (auto* old = car->controller.get()) old->Destroy();
      auto& driver = car->gameObject().AddComponent<BenchDriver>();
      driver.phase = static_cast<float>(i);
      car->controller = &driver;
      car->vehicleInUseData.inUse = true;
      car->rigidBody->SetKinematic(false);
      car->frozen = false;
      driven_.emplace_back(car);
    }
    for (const auto& v : VehicleManager::vehicles) {
      if (Vehicle* vehicle = v ? v->GetComponent<Vehicle>() : nullptr) vehicle->vehicleData.health = 1e9f;
    }
    if (Vehicles() != kVehicles || static_cast<int>(driven_.size()) != kDriven) {
      throw std::runtime_error("not all the cars were placed");
    }
  }

  std::unique_ptr<eng::Engine> engine_;
  std::vector<eng::Handle<Enemy>> enemies_;
  std::vector<eng::Handle<Civilian>> civilians_;
  std::vector<eng::Handle<Car>> driven_;
  ShotTopUp shots_{3};
  double cpuSeconds_ = 0;
};

BusyMission& World() {
  static BusyMission world;
  return world;
}

void BM_BusyMissionFrame(benchmark::State& state) {
  BusyMission& world = World();
  double cpu = 0;
  for (auto _ : state) {
    state.SetIterationTime(world.Frame());
    cpu += world.lastFrameCpuSeconds();
  }
  state.counters["cpuMsPerFrame"] = 1e3 * cpu / static_cast<double>(state.iterations());
  state.counters["figures"] = world.Figures();
  state.counters["shooting"] = world.Shooting();
  state.counters["civiliansWalking"] = world.CiviliansWalking();
  state.counters["vehicles"] = world.Vehicles();
  state.counters["drivenSpeed"] = world.DrivenSpeed();
  state.counters["shotsFlying"] = world.Flying();
  state.counters["renderers"] = world.Renderers();
  state.counters["meshRenderers"] = world.MeshRenderers();
  state.counters["missionInProgress"] = MissionManager::missionInProgress;
}
BENCHMARK(BM_BusyMissionFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
