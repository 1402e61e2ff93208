#pragma once
// The pick-ups' headless level with the spawner manager started, a few spawner entries of the test's
// own beside the game's, the player's distance given by the test, and the figures the character
// manager is asked for written down (and accepted or refused as the test says). The player is the hero,
// moved where the test says; without a hero there is no player.
#include <optional>
#include <string>
#include <vector>

#include "actors/spawners/Spawner.h"
#include "actors/spawners/SpawnerManager.h"
#include "actors/spawners/SpawnerTypes.h"
#include "combat/pickups/PickUpFixture.h"
#include "core/data/TextLoader.h"
#include "platform/base/Random.h"

namespace tolvar::testing {

inline constexpr const char* kTestSpawners = R"(
Spawners_Begin
  Three [#type: Enemy, #subType: EnemySoldier, #interval: 2.0, #amount: 3, #range: 30.0, #minMaxOffset: [0.0, 0.0], #rotation: None]
  Endless [#type: Civilian, #subType: Angela, #interval: 1.0, #amount: 1, #unlimitedAmount: true, #range: 30.0, #rotation: None]
  Empty [#type: Enemy, #subType: EnemySoldier, #interval: 1.0, #amount: 0, #unlimitedAmount: true, #range: 30.0]
  Short [#type: Enemy, #subType: EnemySoldier, #interval: 1.0, #amount: 2, #range: 5.0, #rotation: None]
  BigBoss [#type: Enemy, #subType: EnemySoldier, #interval: 1.0, #amount: 1, #range: 30.0, #rotation: None]
  A [#type: Enemy, #subType: EnemySuit, #interval: 1.0, #amount: 1, #range: 30.0, #rotation: None]
  B [#type: Civilian, #subType: Angela, #interval: 1.0, #amount: 1, #range: 30.0, #rotation: None]
  Tanks [#type: Vehicle, #subType: Tank, #interval: 1.0, #amount: 2, #range: 30.0, #rotation: None]
  Troops [#type: Enemy, #subType: Trooper, #interval: 1.0, #amount: 4, #range: 30.0, #rotation: None]
  Health [#type: PickUp, #subType: HealthSmall, #interval: 1.0, #amount: 2, #range: 30.0, #minMaxOffset: [2.0, 3.0], #rotation: Offset]
  Row [#type: Enemy, #subType: EnemySoldier, #interval: 1.0, #amount: 1, #range: 30.0, #minMaxOffset: [4.0, 10.0], #rotation: SpawnerObject]
  Ring [#type: Enemy, #subType: EnemySoldier, #interval: 1.0, #amount: 1, #range: 30.0, #minMaxOffset: [5.0, 8.0], #rotation: InverseOffset]
Spawners_End
Characters_Begin
  Dropper [#prefab: EnemySoldier, #spawners: [Random, A, B]]
  Trooper [#prefab: EnemySwat, #score: 30]
Characters_End
)";

struct CharacterAsked {
  std::string kind;
  int controller = 0;
  SpawnData spawn;
  int frame = 0;                          // the frame it was asked in
  const eng::GameObject* from = nullptr;  // the record's spawner object when it was asked
};

class SpawnerFixture : public PickUpFixture {
 protected:
  static constexpr float kStep = 0.0625f;  // frames of a sixteenth of a second keep the timers exact

  SpawnerFixture() {
    RegisterSpawnerTypes(eng::TypeRegistry::Get());
    Dictionary extra;
    TextLoader::LoadText(kTestSpawners, extra);
    Dictionary& spawners = Data::Shared.Find("Spawners") ? Data::Shared["Spawners"].d()
                                                         : Data::Shared.Set("Spawners", DicEntry(Dictionary())).d();
    for (auto [key, value] : extra["Spawners"].d()) spawners.Set(key, value);
    Dictionary& characters = Data::Shared["Characters"].d();
    for (auto [key, value] : extra["Characters"].d()) {
      if (!characters.Contains(key)) characters.Set(key, value);
    }
    eng::Random::Seed(7);
    SpawnerManager::Reset();
    SpawnerManager::Initialize();
    SpawnerManager::addCharacter = [this](const std::string& kind, int controller, const SpawnData& spawn) {
      asked.push_back({kind, controller, spawn, frame, spawn.gameObject.get()});
      return accept;
    };
    hero_ = &Hero();
    SpawnerManager::processTarget = [this](const std::string& target, int score) {
      credited.emplace_back(target, score);
    };
  }
  ~SpawnerFixture() override {
    SpawnerManager::addCharacter = nullptr;
    SpawnerManager::processTarget = nullptr;
    SpawnerManager::Reset();
  }

  // A scene spawner naming that entry, as the level places it.
  Spawner& SceneSpawner(const std::string& entry, eng::Vector3 at = {}, float yaw = 0) {
    eng::GameObject& object = engine_->CreateObject("Spawner_" + entry);
    object.transform().SetPosition(at);
    object.transform().SetRotation(eng::Quaternion::Euler(0, yaw, 0));
    Spawner& spawner = object.AddComponent<Spawner>();
    spawner.spawner = entry;
    return spawner;
  }

  // The hero stands there, or (nullopt) is gone from the game's eyes.
  void PlacePlayer(std::optional<eng::Vector3> at) {
    if (!at) {
      Scripts::tolvar.reset();
      return;
    }
    Scripts::tolvar = hero_;
    hero_->transform().SetPosition(*at);
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      PlacePlayer(player);
      ++frame;
      engine_->RunFrame(kStep);
    }
  }

  static bool Registered(const eng::GameObject* object) {
    for (const auto& held : SpawnerManager::spawners) {
      if (held.get() == object) return true;
    }
    return false;
  }

  Tolvar* hero_ = nullptr;
  std::optional<eng::Vector3> player = eng::Vector3{0, 0, 0};  // where the hero is held each frame
  bool accept = true;
  int frame = 0;
  std::vector<CharacterAsked> asked;
  std::vector<std::pair<std::string, int>> credited;
};

}  // namespace tolvar::testing
