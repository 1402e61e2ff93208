#pragma once
// A headless engine with the game's content, layers, input bindings, physics and sound, a floor, a
// plain camera and a small hero figure built the way the level builds Tolvar: the figure's root with
// its animator, the spine bone with the right hand below it, the Tolvar component initialised from the
// content's "Characters" entry and given control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/cameras/CameraManager.h"
#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/weapons/WeaponManager.h"
#include "core/CoreTestSupport.h"
#include "core/audio/AudioManager.h"
#include "core/audio/AudioServices.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar::testing {

inline constexpr const char* kHeroAnimator = R"({
  "parameters": [
    {"name": "Horizontal", "type": "float"}, {"name": "Vertical", "type": "float"},
    {"name": "Jump", "type": "bool"}, {"name": "Fire1", "type": "bool"}, {"name": "Fire3", "type": "bool"},
    {"name": "Death1", "type": "bool"}, {"name": "Death2", "type": "bool"},
    {"name": "Death3", "type": "bool"}, {"name": "Death4", "type": "bool"},
    {"name": "DesertEagle", "type": "bool"}, {"name": "Remington", "type": "bool"},
    {"name": "AK47", "type": "bool"}, {"name": "Rpg", "type": "bool"}],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Hit1", "length": 0.3}, {"name": "Hit2", "length": 0.3},
      {"name": "Hit3", "length": 0.3}, {"name": "Hit4", "length": 0.3},
      {"name": "TolvarDeath1", "length": 1.0}, {"name": "TolvarDeath2", "length": 1.0},
      {"name": "TolvarDeath3", "length": 1.0}, {"name": "TolvarDeath4", "length": 1.0}]},
    {"name": "UpperBody", "defaultState": "Hold", "states": [{"name": "Hold", "length": 1.0, "loop": true}]}]})";

class HeroFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  HeroFixture() {
    FreshCoreState();
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterRenderTypes(registry);
    eng::RegisterAudioTypes();
    RegisterHeroTypes(registry);
    eng::Engine::Options options;
    options.assets = kAssets;
    engine_ = std::make_unique<eng::Engine>(options);
    input_ = &engine_->AddSystem<eng::InputSystem>();
    input_->LoadBindingsFile(kAssets / "Settings/Input.json");
    world_ = &eng::EnablePhysics(*engine_);
    eng::AudioSystem::Install(*engine_);
    Data::Initialize(ReadFile(kAssets / "Data/Globals.txt"), ReadFile(kAssets / "Data/Shared.txt"));
    InstallAudioServices();
    Scripts::Initialize();
    TolvarHooks::Get() = {};
    Tolvar::ResetReport();
    Data::pause = false;

    eng::GameObject& floor = engine_->CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({400, 1, 400});

    // A plain camera 4 m behind and 1.5 m above the spawn point, looking north.
    camera_ = &engine_->CreateObject("Camera");
    camera_->AddComponent<eng::Camera>();
    camera_->transform().SetPosition({0, 1.5f, -4});
    CameraManager::activeCamera = camera_;
    CameraManager::activeCameraScript = {};

    ProjectileManager::Initialize();
    ImpactManager::Initialize();
    WeaponManager::Initialize();
  }

  ~HeroFixture() override {
    TolvarHooks::Get() = {};
    CameraManager::Reset();
    CameraManager::activeCamera = {};
    CameraManager::activeCameraScript = {};
    GameData::mobile = false;
    Scripts::ResetState();
    engine_.reset();
    FreshCoreState();
  }

  // The hero at the spawn point, facing north after its set-up's quarter turn.
  Tolvar& Hero(eng::Vector3 at = {}) {
    eng::GameObject& root = engine_->CreateObject("Tolvar_Prefab");
    auto& animator = root.AddComponent<eng::Animator>();
    animator.SetController(eng::AnimatorController::ParseText(kHeroAnimator, "Hero.json"));
    eng::GameObject& spine = engine_->CreateObject("mixamorig:Spine1", &root.transform());
    spine.transform().SetLocalPosition({0, 1.1f, 0});
    eng::GameObject& hand = engine_->CreateObject("Tolvar R Hand", &spine.transform());
    hand.transform().SetLocalPosition({0.3f, 0.2f, 0.3f});
    CharacterData data;
    GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Characters"].d()["Tolvar"].d(), data);
    SpawnData spawn;
    spawn.position = at;
    spawn.rotation = eng::Quaternion::Euler(0, 90, 0);
    Tolvar& hero = root.AddComponent<Tolvar>();
    hero.Initialize("Tolvar", 0, data, spawn);
    hero.AllowInput(true);
    return hero;
  }

  // Gives the hero the weapons of those slots (in slot order) and then takes the one in `current` in hand.
  void Arm(Tolvar& hero, const std::vector<int>& owned, int current) {
    for (int slot : owned) {
      if (slot != current && slot != 0) hero.AddWeapon(hero.availableWeapons[slot]);
    }
    if (current != 0) hero.AddWeapon(hero.availableWeapons[current]);
    while (current == 0 && hero.currentSlot() > 0) hero.PreviousWeapon();
    ASSERT_EQ(hero.currentSlot(), current);
  }

  // How many sound players of that clip were started and are still alive.
  int Played(const std::string& clip) const {
    int count = 0;
    for (const auto& player : Scripts::audioManager->effectsAudioSources()) {
      if (player && player->Clip() && player->Clip()->Name() == clip) ++count;
    }
    return count;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->RunFrame(kFrame);
  }

  std::unique_ptr<eng::Engine> engine_;
  eng::InputSystem* input_ = nullptr;
  eng::PhysicsWorld* world_ = nullptr;
  eng::GameObject* camera_ = nullptr;
};

}  // namespace tolvar::testing
