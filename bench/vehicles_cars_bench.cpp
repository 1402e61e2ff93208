// Cars in the game's own city: 30 cars of the four kinds with the game's own templates and tuning,
// standing along the north-south streets, 10 of them driven by a driver that exists only here (up the
// street and back, weaving a little), the other 20 parked. One frame of 1/60 s (logic and physics) is
// measured once the driven cars are under way; the same city without cars is measured beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "combat/characters/CharacterTypes.h"
#include "combat/characters/SpawnData.h"
#include "core/CoreTypes.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/VehicleTypes.h"
#include "vehicles/cars/Car.h"
#include "vehicles/cars/CarTypes.h"

#include "BenchDriver.h"

namespace {

using namespace tolvar;
using benchsupport::BenchDriver;

constexpr float kFrame = 1.0f / 60;
constexpr int kCars = 30;
constexpr int kDriven = 10;

class CarsInTheCity {
 public:
  explicit CarsInTheCity(bool withCars) : engine_(Options()) {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterRenderTypes(registry);
    eng::RegisterAudioTypes();
    RegisterCoreTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterVehicleTypes(registry);
    RegisterCarTypes(registry);
    BenchDriver::Register(registry);
    eng::Layers::Load(std::string(TOLVAR_BENCH_ASSETS) + "/Settings/Layers.json");
    eng::EnablePhysics(engine_);
    engine_.scenes().RegisterScene("City", 0);
    engine_.scenes().LoadScene("City");
    engine_.RunFrame(kFrame);
    const auto shared = engine_.resources().LoadText("Data/Shared");
    if (!shared) throw std::runtime_error("no Data/Shared under the assets");
    Data::Shared = Dictionary{};
    TextLoader::LoadText(*shared, Data::Shared);
    GameData::createVehicles = true;
    VehicleManager::Reset();
    VehicleManager::Initialize();
    if (withCars) AddCars();
    for (int i = 0; i < 300; ++i) engine_.RunFrame(kFrame);  // the driven cars under way
  }
  ~CarsInTheCity() { VehicleManager::Reset(); }

  double Frame() {
    const auto start = std::chrono::steady_clock::now();
    engine_.RunFrame(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  int moving() const {
    int n = 0;
    for (const Car* car : engine_.FindObjectsOfType<Car>()) n += car->frozen ? 0 : 1;
    return n;
  }
  // The driven cars' mean speed, m/s: that they are under way rather than stuck.
  double meanSpeed() const {
    double sum = 0;
    int n = 0;
    for (const Car* car : engine_.FindObjectsOfType<Car>()) {
      if (car->frozen || !car->rigidBody.get()) continue;
      sum += car->rigidBody->velocity().Magnitude();
      ++n;
    }
    return n ? sum / n : 0;
  }

 private:
  static eng::Engine::Options Options() {
    eng::Engine::Options options;
    options.assets = TOLVAR_BENCH_ASSETS;
    options.seed = 5;
    return options;
  }

  // Along the five middle north-south streets, six a street, 30 m apart, in the lane beside the kerb.
  void AddCars() {
    const char* kinds[] = {"TrafficSportsCar", "TrafficSchoolBus", "TrafficTruckGasTrailer", "SportsCar"};
    for (int i = 0; i < kCars; ++i) {
      const int street = i / 6 - 2;
      const int place = i % 6;
      SpawnData spawn;
      spawn.position = {static_cast<float>(street) * 64.0f + 4.5f, 0, -75.0f + 30.0f * static_cast<float>(place)};
      Vehicle* vehicle = VehicleManager::AddVehicle(kinds[i % 4], VehicleController::Empty, spawn, false);
      if (!vehicle) throw std::runtime_error(std::string("no vehicle ") + kinds[i % 4]);
      vehicle->SetVehicleActive(true);
      if (i % 3 != 0 || i / 3 >= kDriven) continue;
      auto* car = dynamic_cast<Car*>(vehicle);
      if (!car) throw std::runtime_error("not a car");
      // Driven as if someone sat in it: awake, never parking, with the bench's driver at the wheel.
      if (auto* old = car->controller.get()) old->Destroy();
      auto& driver = car->gameObject().AddComponent<BenchDriver>();
      driver.phase = static_cast<float>(i);
      car->controller = &driver;
      car->vehicleInUseData.inUse = true;
      car->rigidBody->SetKinematic(false);
      car->frozen = false;
    }
  }

  eng::Engine engine_;
};

void BM_CarsFrame(benchmark::State& state) {
  static CarsInTheCity world(true);
  for (auto _ : state) state.SetIterationTime(world.Frame());
  state.counters["moving"] = world.moving();
  state.counters["speed"] = world.meanSpeed();
}
BENCHMARK(BM_CarsFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CityFrameWithoutCars(benchmark::State& state) {
  static CarsInTheCity world(false);
  for (auto _ : state) state.SetIterationTime(world.Frame());
}
BENCHMARK(BM_CityFrameWithoutCars)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
