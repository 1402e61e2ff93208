#pragma once
// A headless street for vehicles: the game's content (its own vehicles included), layers, physics, sound
// and camera, a floor, the hero, and a few small vehicles of the tests' own (their templates written
// into a copy of the content beside the game's): "TestVan", a box body with a door and a smoke anchor, and "TestCrate",
// a box on a body without an anchor. Recorders stand in for the explosions, the area damage, the impacts, the mission
// targets and the fades.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "actors/CharacterManager.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/cameras/CameraManager.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/destructibles/DestructibleTypes.h"
#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/weapons/WeaponManager.h"
#include "core/CoreTestSupport.h"
#include "core/audio/AudioServices.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/VehicleTypes.h"

namespace tolvar::testing {

// A vehicle kind of the tests: it counts the calls of its kind's operations.
class TestVehicle : public Vehicle {
 public:
  int initialized = 0, fixedUpdates = 0, updates = 0, entered = 0, exited = 0, killed = 0;
  void InitializeSpecific() override { ++initialized; }
  void FixedUpdateSpecific() override { ++fixedUpdates; }
  void UpdateSpecific() override { ++updates; }
  void EnterVehicleSpecific() override { ++entered; }
  void ExitVehicleSpecific() override { ++exited; }
  void KillSpecific(const ProjectileData&, const HitData&) override { ++killed; }
};

class TestCrateVehicle : public TestVehicle {};

// The player's driver of the test van, and a class of that naming pattern that is no driver.
class TestVanUserController : public VehicleInputController {};
class NotADriver : public eng::Component {};

// A 2 x 1.5 x 4 van: the root with its body, the model with its box, a door, the smoke anchor.
inline constexpr const char* kTestVan = R"({"objects": [{"name": "TestVan_Prefab",
  "components": [{"type": "Rigidbody", "mass": 1500.0}],
  "children": [{"name": "TestVan", "position": [0, 0.75, 0], "scale": [2, 1.5, 4],
    "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Box"}],
    "children": [{"name": "TestVanDoor", "position": [0.5, 0, 0], "scale": [0.05, 0.6, 0.4],
                  "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
                 {"name": "TestVanSmoke", "position": [0, 0.5, 0.4]}]}]}]})";

// A 1 m crate on a body, with no smoke anchor.
inline constexpr const char* kTestCrate = R"({"objects": [{"name": "TestCrate_Prefab",
  "components": [{"type": "Rigidbody", "mass": 500.0}],
  "children": [{"name": "TestCrate", "position": [0, 0.5, 0],
    "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Box"}]}]}]})";

inline constexpr const char* kTestEffect = R"({"objects": [{"name": "Effect"}]})";

inline constexpr const char* kTestVehicles =
    "Vehicles_Begin\n"
    "  TestVehicle [#type: Tank, #prefab: TestVan, #cameraSetting: TestVan, #score: 40, #health: 100.0, "
    "#dynamic: true, #mass: 1500, #impact: MetalHit, #explosion: Default, #lifeTime: 30.0, #pickUps: [CashSmall]]\n"
    "  TestCrate [#type: Tank, #prefab: TestCrate, #score: 5, #health: 20.0, #dynamic: true]\n"
    "  NoClass [#type: Tank, #prefab: TestVan, #health: 10.0, #dynamic: true]\n"
    "  NoTemplate [#type: Tank, #prefab: Missing, #health: 10.0, #dynamic: true]\n"
    "  Broken [#type: Tank, #prefab: TestVan, #health: lots]\n"
    "Vehicles_End\n"
    "Cameras_Begin\n"
    "  TestVan [#state: Follow, #shake: true, #useUnscaledDeltaTime: false, #targetName: TestVan, #fov: 70.0]\n"
    "Cameras_End\n";

class VehicleFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  VehicleFixture() {
    FreshCoreState();
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterRenderTypes(registry);
    eng::RegisterAudioTypes();
    RegisterVehicleTypes(registry);
    RegisterDestructibleTypes(registry);
    registry.RegisterComponent<TestVehicle>("TestVehicle",
                                            [](eng::ClassBuilder<TestVehicle>& b) { b.Base<Vehicle>(); });
    registry.RegisterComponent<TestCrateVehicle>("TestCrate",
                                                 [](eng::ClassBuilder<TestCrateVehicle>& b) { b.Base<TestVehicle>(); });
    registry.RegisterComponent<TestVanUserController>(
        "TestVanUserController", [](eng::ClassBuilder<TestVanUserController>& b) { b.Base<VehicleInputController>(); });
    registry.RegisterComponent<NotADriver>("TestVanAIController");

    assets_ = MakeAssets();
    eng::Engine::Options options;
    options.assets = assets_;
    engine_ = std::make_unique<eng::Engine>(options);
    input_ = &engine_->AddSystem<eng::InputSystem>();
    input_->LoadBindingsFile(kAssets / "Settings/Input.json");
    world_ = &eng::EnablePhysics(*engine_);
    eng::AudioSystem::Install(*engine_);
    Data::Initialize(ReadFile(kAssets / "Data/Globals.txt"), ReadFile(kAssets / "Data/Shared.txt"));
    Dictionary extra;
    TextLoader::LoadText(kTestVehicles, extra);
    for (const char* section : {"Vehicles", "Cameras"}) {
      Dictionary& into = Data::Shared.Find(section) ? Data::Shared[section].d()
                                                    : Data::Shared.Set(section, DicEntry(Dictionary())).d();
      for (auto [key, value] : extra[section].d()) into.Set(key, value);
    }
    InstallAudioServices();
    Scripts::Initialize();
    Tolvar::ResetReport();
    Data::pause = false;
    GameData::createVehicles = true;
    GameData::AIController = true;

    eng::GameObject& floor = engine_->CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({400, 1, 400});

    CameraManager::Initialize();
    CameraManager::AddCamera();
    CameraManager::UpdateSettings("Default");

    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    WeaponManager::Initialize();
    CharacterManager::Initialize();
    DestructibleManager::Initialize();
    VehicleManager::Initialize();
    SpawnerManager::Reset();

    ProjectileManager::addImpact = [this](const std::string& name, const HitData&) { impacts.push_back(name); };
    ProjectileManager::addExplosion = [this](const std::string& kind, eng::Vector3) { explosions.push_back(kind); };
    ProjectileManager::addAreaDamage = [this](const std::string& set, eng::Vector3, eng::Handle<eng::GameObject>) {
      areaDamages.push_back(set);
    };
    Vehicle::processTarget = [this](const std::string& target, int score) {
      targets.push_back(target + " " + std::to_string(score));
    };
    TolvarHooks::Get().fade = [this](std::string_view fade) { fades.emplace_back(fade); };
  }

  ~VehicleFixture() override {
    VehicleManager::Reset();
    SpawnerManager::Reset();
    DestructibleManager::Reset();
    Vehicle::processTarget = nullptr;
    ProjectileManager::Reset();
    ProjectileManager::addExplosion = nullptr;
    ProjectileManager::addAreaDamage = nullptr;
    TolvarHooks::Get().fade = nullptr;
    CameraManager::Reset();
    GameData::createVehicles = true;
    GameData::AIController = true;
    Scripts::ResetState();
    engine_.reset();
    std::filesystem::remove_all(assets_);
    FreshCoreState();
  }

  // The hero as the level builds him, standing there.
  Tolvar& Hero(eng::Vector3 at = {}) {
    CharacterManager::AddCharacter("Tolvar", CharacterManager::CONTROLLER::User, SpawnAt(at));
    Tolvar* hero = CharacterManager::lastCharacter()->GetComponent<Tolvar>();
    hero->AllowInput(true);
    return *hero;
  }

  static SpawnData SpawnAt(eng::Vector3 at, float yaw = 0) {
    SpawnData spawn;
    spawn.position = at;
    spawn.rotation = eng::Quaternion::Euler(0, yaw, 0);
    return spawn;
  }

  // A test vehicle from its template, made by the manager with the empty driver.
  TestVehicle& Van(eng::Vector3 at = {}, const std::string& key = "TestVehicle",
                   VehicleController driver = VehicleController::Empty) {
    Vehicle* made = VehicleManager::AddVehicle(key, driver, SpawnAt(at), false);
    if (!made) throw std::runtime_error("no vehicle " + key);
    return dynamic_cast<TestVehicle&>(*made);
  }

  void Frames(int count, double seconds = kFrame) {
    for (int i = 0; i < count; ++i) engine_->RunFrame(seconds);
  }

  std::unique_ptr<eng::Engine> engine_;
  eng::InputSystem* input_ = nullptr;
  eng::PhysicsWorld* world_ = nullptr;
  std::filesystem::path assets_;
  std::vector<std::string> impacts, explosions, areaDamages, targets, fades;

 private:
  // The game's content with the tests' vehicles and the two effects added: every folder linked, and
  // the template folders the tests write into made of links to the game's files.
  static std::filesystem::path MakeAssets() {
    static int counter = 0;
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("tolvar-vehicles-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(root);
    fs::create_directories(root / "Prefabs");
    for (const auto& entry : fs::directory_iterator(kAssets)) {
      if (entry.path().filename() != "Prefabs")
        fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(kAssets / "Prefabs")) {
      const auto name = entry.path().filename();
      if (name == "Vehicles" || name == "Effects") continue;
      fs::create_directory_symlink(entry.path(), root / "Prefabs" / name);
    }
    // The game's own vehicles and effects, file by file, beside the tests'.
    for (const char* folder : {"Prefabs/Vehicles", "Prefabs/Effects"}) {
      fs::create_directories(root / folder);
      if (!fs::exists(kAssets / folder)) continue;
      for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
        fs::create_symlink(entry.path(), root / folder / entry.path().filename());
      }
    }
    auto write = [&](const fs::path& path, const char* text) {
      fs::remove(root / path);
      std::ofstream(root / path) << text;
    };
    write("Prefabs/Vehicles/TestVan_Prefab.json", kTestVan);
    write("Prefabs/Vehicles/TestCrate_Prefab.json", kTestCrate);
    // Plain stand-ins for the smoke and fire, where the game has none.
    for (const char* effect : {"Prefabs/Effects/VehicleSmoke_prefab.json", "Prefabs/Effects/VehicleFire_prefab.json"}) {
      if (!fs::exists(root / effect)) write(effect, kTestEffect);
    }
    return root;
  }
};

}  // namespace tolvar::testing
