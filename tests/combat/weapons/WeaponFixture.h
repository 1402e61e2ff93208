/*
 * Builds a small world in which weapon tests set up guns and fire them through the real managers.
 * The constructor writes the content files, starts an engine on them, loads the weapon data into
 * the shared dictionary and subscribes to launches, which pile up in shots_. A test then calls
 * Armed, which makes a figure and sets a weapon up on it, and drives that weapon through Fire or
 * by calling Update itself. The managers keep their state in statics, so it is reset both before
 * and after a test. Each new figure redirects hand_ and animator_, so checks on an earlier figure
 * must come before the next is made.
 */
#pragma once
// A figure with a right hand and an animator holding the weapon parameters, a small content folder
// with one gun model and its effects, the shared "Weapons" and "Projectiles" data, and a sink that
// records every shot the projectile manager launches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraScript.h"
#include "combat/cameras/CameraTypes.h"
#include "combat/characters/CharacterData.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponManager.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/animation/AnimatorController.h"
#include "platform/base/Event.h"
#include "platform/base/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace tolvar::test {

// One launch as the projectile manager announced it. The record is held by value, so it can be
// examined long after the launch.
struct Shot {
  std::string type;
  ProjectileData record;
};

// The gun model: the grip sits a little forward in the hand; the muzzle 0.3 ahead along +z, the
// shell port above the slide.
inline constexpr const char* kTestGun = R"({"objects": [{"name": "TestGun_Prefab", "position": [0.02, -0.03, 0.05],
  "rotation": [0, 0, 0], "children": [
    {"name": "Body", "position": [0, 0.05, 0.1], "scale": [0.04, 0.08, 0.3],
     "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.2, 0.2, 0.2, 1]}]},
    {"name": "TestGunFire1_Dummy", "position": [0, 0.07, 0.3]},
    {"name": "TestGunShell1_Dummy", "position": [0.02, 0.08, 0.08], "rotation": [0, 90, 0]}]}]})";
// It has a shell point but no Fire1 point. The Rpg kind uses it, which gives a gun that can be
// held but has nowhere to fire from.
inline constexpr const char* kNoMuzzleGun = R"({"objects": [{"name": "NoMuzzleGun_Prefab", "children": [
    {"name": "NoMuzzleGunShell1_Dummy"}]}]})";
// The odd position and rotation are there to be dropped: a flash still carrying them after set-up
// was not placed on the muzzle. With playOnAwake off, a playing flash must have been started by a
// shot.
inline constexpr const char* kTestMuzzleFlash = R"({"objects": [{"name": "TestMuzzleFlash_Prefab",
  "position": [3, 4, 5], "rotation": [10, 20, 30], "components": [{"type": "ParticleSystem", "looping": false,
  "playOnAwake": false, "duration": 0.05, "emissionRate": 100}]}]})";
// Nothing is emitted by itself, so counting particles counts ejected shells. A lifetime of 1 s
// keeps a shell alive long enough to be counted.
inline constexpr const char* kTestShell = R"({"objects": [{"name": "TestShell_Prefab", "components": [
  {"type": "ParticleSystem", "playOnAwake": false, "emissionRate": 0, "startLifetime": 1.0}]}]})";

// Every key of a kind; Burst and BurstRof are the optional ones.
inline constexpr const char* kWeaponsData =
    "Weapons_Begin\n"
    "  DesertEagle [#Prefab: TestGun, #Rof: 0.4, #Projectile: TestBullet, #Amount: 1, #Accuracy: 1.0,"
    " #Recoil: 0.1, #Shake: 0.5, #Ammo: 30, #MuzzleFlash: Test, #Shell: Test, #Sound: DesertEagleFire]\n"
    "  Magnum [#Prefab: TestGun, #Rof: 0.6, #Projectile: TestBullet, #Amount: 1, #Accuracy: 1.0,"
    " #Recoil: 0.2, #Shake: 1.0, #Ammo: 12, #MuzzleFlash: Test, #Shell: Test, #Sound: MagnumFire]\n"
    "  Remington [#Prefab: TestGun, #Rof: 1.0, #Projectile: TestBullet, #Amount: 6, #Accuracy: 0.0,"
    " #Recoil: 0.5, #Shake: 2.0, #Ammo: 8, #MuzzleFlash: Test, #Shell: Test, #Sound: RemingtonFire]\n"
    "  AK47 [#Prefab: TestGun, #Rof: 1.0, #Burst: 3, #BurstRof: 0.05, #Projectile: TestBullet, #Amount: 1,"
    " #Accuracy: 0.5, #Recoil: 0.1, #Shake: 0.3, #Ammo: 90, #MuzzleFlash: Test, #Shell: None, #Sound: AK47Fire]\n"
    "  Rpg [#Prefab: NoMuzzleGun, #Rof: 2.0, #Projectile: TestBullet, #Amount: 1, #Accuracy: 1.0,"
    " #Recoil: 1.0, #Shake: 3.0, #Ammo: 5, #MuzzleFlash: Test, #Shell: Test, #Sound: RpgFire]\n"
    "  EnemyPistol [#Prefab: TestGun, #Rof: 0.4, #Projectile: TestBullet, #Amount: 1, #Accuracy: 1.0,"
    " #Recoil: 0.1, #Shake: 0.5, #Ammo: 999, #MuzzleFlash: Test, #Shell: Test, #Sound: DesertEagleFire]\n"
    "  EnemyCarbine [#Prefab: ModelAvailable, #Rof: 0.4, #Projectile: TestBullet, #Amount: 1, #Accuracy: 1.0,"
    " #Recoil: 0.1, #Shake: 0.5, #Ammo: 999, #MuzzleFlash: Test, #Shell: None, #Sound: AK47Fire]\n"
    "Weapons_End\n"
    "Projectiles_Begin\n"
    "  TestBullet [#prefab: DefaultBullet, #speed: 300.0, #damage: 5.0, #strength: 1.0, #lifetime: 1.0]\n"
    "Projectiles_End\n";

class WeaponFixture : public ::testing::Test {
 protected:
  WeaponFixture() : assets_(MakeAssets()), engine_(Options(assets_)) {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterRenderTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterProjectileTypes(registry);
    RegisterCameraTypes(registry);
    eng::Layers::Load(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Layers.json");
    // This also empties the shared dictionary, so it has to run before the weapon data is loaded.
    ResetClassWide();
    LoadData(kWeaponsData);
    // One entry is added per launched projectile, so a shotgun blast adds several. The handler
    // holds a pointer to this fixture, which is why the subscription must not outlive it.
    launches_ = ProjectileManager::launched.Subscribe([this](const std::string& type, const ProjectileData& record) {
      shots_.push_back({type, record});
    });
    // A fixed seed gives the same spread in every run, so limits on random pellets cannot pass one
    // time and fail the next.
    eng::Random::Seed(7);
    engine_.RunFrame(kFrame);
  }
  ~WeaponFixture() override {
    // The destructor body runs before the members are destroyed, so the static camera pointers are
    // cleared while the engine and its objects still exist.
    ResetClassWide();
    eng::Layers::Reset();
    // The overload taking an error code does not throw when the folder cannot be removed; an
    // exception leaving a destructor would end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(assets_, ignored);
  }

  // The step of simulated time behind the timing checks: their tolerances are one or two of these
  // frames plus a little for rounding.
  static constexpr float kFrame = 0.01f;

  // Statics outlive a fixture, so whatever one test bought, listed or switched on would leak into
  // the next. The shared dictionary is emptied too, and a caller that needs data must load it
  // afterwards.
  static void ResetClassWide() {
    ProjectileManager::Reset();
    CameraManager::activeCamera = nullptr;
    CameraManager::activeCameraScript = nullptr;
    CameraManager::cameraList.clear();
    WeaponManager::rapidFire = false;
    WeaponManager::availableWeapons.clear();
    GameData::boughtShopItems.clear();
    Data::Shared = Dictionary{};
  }

  // The old content is dropped first, so a test that loads its own text sees the kinds in that
  // text and none of the usual ones.
  static void LoadData(const std::string& text) {
    Data::Shared = Dictionary{};
    TextLoader::LoadText(text, Data::Shared);
  }

  // The figure "Soldier" (or another prefab name) with its hand below an arm, and an animator with the
  // parameters and an upper-body layer.
  eng::GameObject& Figure(const std::string& prefab = "Soldier", const std::string& hand = " R Hand") {
    // The root's name carries the suffix and the hand's does not: "Soldier_Prefab" holds "Soldier
    // R Hand".
    eng::GameObject& go = engine_.CreateObject(prefab + "_Prefab");
    go.SetLayer(eng::Layers::NameToLayer("Enemies"));
    eng::GameObject& arm = engine_.CreateObject("Arm", &go.transform());
    arm.transform().SetLocalPosition({0.3f, 1.4f, 0});
    // The hand hangs below the arm, two levels under the figure, so a search among direct children
    // would miss it.
    hand_ = &engine_.CreateObject(prefab + hand, &arm.transform());
    hand_->transform().SetLocalPosition({0, -0.5f, 0.1f});
    hand_->SetLayer(eng::Layers::NameToLayer("Enemies"));
    animator_ = &go.AddComponent<eng::Animator>();
    // Of the gun booleans only AK47 drives a transition, from Aim to AimRifle over 0.3 s. There is
    // no parameter for Magnum or for the enemy kinds, which the tests of the holding pose rely on.
    animator_->SetController(eng::AnimatorController::ParseText(
        R"({"parameters": [{"name": "Fire1", "type": "bool"}, {"name": "DesertEagle", "type": "bool"},
                            {"name": "Remington", "type": "bool"}, {"name": "AK47", "type": "bool"},
                            {"name": "Rpg", "type": "bool"}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1.0}]},
                       {"name": "UpperBody", "defaultState": "Aim",
                        "states": [{"name": "Aim", "length": 1.0, "loop": true, "transitions": [{"to": "AimRifle",
                                    "duration": 0.3, "conditions": [{"parameter": "AK47", "mode": "true"}]}]},
                                   {"name": "AimRifle", "length": 1.0, "loop": true}]}]})",
        "Figure.json"));
    engine_.RunFrame(kFrame);
    return go;
  }

  // A weapon of that class set up on a fresh figure.
  std::unique_ptr<Weapon> Armed(const std::string& className, CharacterData data = {}) {
    // The default data describes the player and names no figure, but the hand is searched by the
    // figure's name, so one has to be filled in.
    if (data.prefab.empty()) data.prefab = "Soldier";
    eng::GameObject& owner = Figure(data.prefab);
    owner_ = &owner;
    std::unique_ptr<Weapon> weapon = Weapon::Create(className);
    // The animator is the one Figure has just made. The weapon's class picks the kind for the
    // player, while an enemy's kind comes from data.
    weapon->Initialize(data, owner, animator_);
    return weapon;
  }

  // The AI flag marks the owner as an enemy and the weapon string names the kind in the data. Both
  // are needed, as the class EnemyWeapon stands for no kind of its own.
  static CharacterData Enemy(const std::string& weapon = "EnemyPistol") {
    CharacterData data;
    data.AI = true;
    data.prefab = "Soldier";
    data.weapon = weapon;
    return data;
  }

  // Aim at a point straight ahead of the muzzle, far enough for a flying shot.
  HitData AimAhead(const Weapon& weapon, float distance = 50) const {
    HitData hit;
    hit.result = true;
    // The point is worked out from the muzzle's present place and does not follow it. After the
    // owner moves or turns, a new aim is needed.
    hit.position = weapon.bulletOrigin() + weapon.bulletDirection() * distance;
    hit.distance = distance;
    return hit;
  }

  // Runs `seconds` of frames, calling Update each frame with fire held while `held(time)` says so;
  // returns the times at which a shot left.
  template <class Held>
  std::vector<float> Fire(Weapon& weapon, float seconds, Held held) {
    std::vector<float> times;
    const HitData aim = AimAhead(weapon);
    // Adding a half rounds to the nearest count. A quotient such as 0.6 / 0.01 can come out just
    // below 60 in floats, and cutting it off would lose a frame.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // The frame runs first so that Update sees its frame time. The clock reported to the caller
      // still starts at 0 for the first Update.
      engine_.RunFrame(kFrame);
      // Multiplying the index keeps the error of one rounding, where adding up frame times would
      // let it grow. A result can still fall a hair below a round value, so callers compare with a
      // small margin.
      const float now = static_cast<float>(i) * kFrame;
      // Update is called with fire released as well, because the weapon has to see the release to
      // clear its wait, leave the firing pose or finish a burst.
      if (weapon.Update(held(now), &aim)) times.push_back(now);
    }
    return times;
  }

  // The active camera of the level, with its data record.
  eng::GameObject& ActiveCamera() {
    eng::GameObject& go = engine_.CreateObject("Camera1");
    // The turn of 30 degrees sets the camera's forward apart from that of an unturned figure, so a
    // test can tell which of the two a shot followed.
    go.transform().SetPositionAndRotation({0, 3, -5}, eng::Quaternion::Euler(0, 30, 0));
    CameraManager::activeCamera = &go;
    CameraManager::activeCameraScript = &go.AddComponent<CameraScript>();
    CameraManager::cameraList.push_back(&go);
    return go;
  }

  // Members are built in the order of declaration, and the engine takes this path at construction.
  // Moving it below engine_ would hand over a path that does not exist yet.
  std::filesystem::path assets_;
  eng::Engine engine_;
  eng::GameObject* owner_ = nullptr;
  eng::GameObject* hand_ = nullptr;
  eng::Animator* animator_ = nullptr;
  std::vector<Shot> shots_;
  // Declared last and so destroyed first: no launch can reach the handler once shots_ is gone.
  eng::Subscription launches_;

 private:
  static std::filesystem::path MakeAssets() {
    // The process id separates test programs running side by side, and the counter separates the
    // fixtures within one of them.
    static int counter = 0;
    const auto root = std::filesystem::temp_directory_path() /
                      ("tolvar-weapons-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root / "Prefabs/Weapons");
    std::filesystem::create_directories(root / "Prefabs/Effects");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the engine looks for it. The folders must exist by then, as opening a file does not create
    // them.
    auto write = [&](const char* path, const char* text) { std::ofstream(root / path) << text; };
    write("Prefabs/Weapons/TestGun_Prefab.json", kTestGun);
    write("Prefabs/Weapons/NoMuzzleGun_Prefab.json", kNoMuzzleGun);
    write("Prefabs/Effects/TestMuzzleFlash_Prefab.json", kTestMuzzleFlash);
    write("Prefabs/Effects/TestShell_Prefab.json", kTestShell);
    return root;
  }
  static eng::Engine::Options Options(const std::filesystem::path& assets) {
    eng::Engine::Options options;
    options.assets = assets;
    return options;
  }
};

}  // namespace tolvar::test
