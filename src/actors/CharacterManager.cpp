/*
 * Turns a type key into a finished figure in the scene, and answers questions over the enemies
 * already there. AddCharacter looks up the key's kind, fills the figure's data, loads the
 * template, adds and initialises the component and lastly hangs the figure under the shared
 * holder. That holder links the methods: its child count is checked against the limit, and the
 * enemy searches walk its children. Building makes the holder when there is none, while the
 * searches just find nothing.
 */
#include "actors/CharacterManager.h"

#include <vector>

#include "actors/Enemy.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/characters/Character.h"
#include "combat/hero/Tolvar.h"
#include "core/loading/Loader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "economy/ShopItemManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// One row of the kinds table: the template path's folder and suffix around the model name, and the
// component the figure gets.
struct Kind {
  std::string folder;
  std::string suffix;
  std::string component;
  // Left true for enemies, bosses and civilians; the hero's row turns it off, so he is built even
  // when GameData::buildAI is false.
  bool needsAI = true;
};

// Fills kind only when it returns true. Keys must match exactly, including case. Folder and suffix
// go around the prefab name from the data, so an "EnemySuit" whose prefab is "Suit" loads
// "Enemies/Suit_Prefab".
bool FindKind(std::string_view type, Kind& kind) {
  if (type == "Tolvar") {
    kind = {"Tolvar/", "_Prefab", "Tolvar", false};
    return true;
  }
  for (std::string_view enemy : {"EnemySuit", "EnemySwat", "EnemyArmored", "EnemySoldier"}) {
    if (type == enemy) {
      kind = {"Enemies/", "_Prefab", "Enemy"};
      return true;
    }
  }
  for (std::string_view boss : {"EnemyJuggernaut", "EnemyKatie", "EnemyBigBoss"}) {
    if (type == boss) {
      kind = {"Enemies/", "_Prefab", "Boss"};
      return true;
    }
  }
  if (type == "Angela") {
    kind = {"Civilian/", "", "Civilian"};
    return true;
  }
  // "Angela_2" .. "Angela_6": the folder carries the key's digit.
  if (type.size() == 8 && type.substr(0, 7) == "Angela_" && type[7] >= '2' && type[7] <= '6') {
    // "Angela_3" gives the folder "Civilian_3/". The length check keeps a longer key such as
    // "Angela_10" out.
    kind = {"Civilian_" + std::string(1, type[7]) + "/", "", "Civilian"};
    return true;
  }
  return false;
}

// Makes the holder on first need, so a figure can be added before anyone has called Initialize. It
// is still null when no engine is current.
eng::GameObject* Holder() {
  if (eng::GameObject* holder = CharacterManager::characterHolder.get()) return holder;
  CharacterManager::Initialize();
  return CharacterManager::characterHolder.get();
}

}  // namespace

void CharacterManager::Initialize() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  eng::GameObject* holder = engine->Find("Characters");
  if (!holder) holder = &engine->CreateObject("Characters");
  characterHolder = holder;
  // The kill record starts afresh with each call, including the one Holder makes when the handle
  // is empty.
  Character::kills.clear();
  maximumAllowedCharacters = GameData::mobile ? kMaximumAllowedCharactersOnPhones : kMaximumAllowedCharacters;
}

bool CharacterManager::AddCharacter(const std::string& type, CONTROLLER controller, eng::GameObject* spawnObject) {
  SpawnData spawn;
  if (spawnObject) spawn = SpawnerManager::GetExistingSpawnData(nullptr, *spawnObject);
  return AddCharacter(type, controller, spawn);
}

// The limit, kind, switch and data are all checked before the template is loaded, so a refusal up
// to there leaves no object in the scene to clean up.
bool CharacterManager::AddCharacter(const std::string& type, CONTROLLER controller, const SpawnData& spawn) {
  eng::GameObject* holder = Holder();
  if (!holder) return false;
  // Counts every child of the holder, the hero and civilians as well as enemies. With a limit of
  // 21, the twenty-first figure is built and the next refused.
  if (static_cast<int>(holder->transform().childCount()) >= maximumAllowedCharacters) return false;

  Kind kind;
  if (!FindKind(type, kind)) {
    // A spawner counts what it was told was built: a key with no kind builds nothing and says so.
    eng::Log::WarningOnce("[CharacterManager] \"" + type + "\" is no character kind; nothing is built");
    return false;
  }
  if (kind.needsAI && !GameData::buildAI) return false;
  // Checked by name first, because AddComponent below is given the same name and its result is
  // used as a reference.
  const eng::ClassInfo* component = GenericFunctionsScript::GetType(kind.component);
  if (!component) {
    eng::Log::WarningOnce("[CharacterManager] no " + kind.component + " is built yet; \"" + type + "\" is not created");
    return false;
  }

  CharacterData data;
  try {
    GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Characters"].d()[type].d(), data);
  } catch (const std::exception& e) {
    eng::Log::Error("[CharacterManager] Shared \"Characters\" → \"" + type + "\": " + e.what() +
                    "; the figure is not built");
    return false;
  }
  // Follows the parsing, so these settings override the "Characters" entry, and comes before
  // Initialize, which receives the data.
  if (controller == CONTROLLER::User) {
    data.godMode = GameData::godMode;
    data.autoAim = GameData::mobile;
    if (ShopItemManager::IsBought("ShopItem11")) data.weapon = "Magnum";
  }

  eng::GameObject* figure = Loader::LoadTemplate(kind.folder + data.prefab + kind.suffix);
  if (!figure) {
    eng::Log::Error("[CharacterManager] \"" + type + "\": no template \"" + kind.folder + data.prefab + kind.suffix +
                    "\"; the figure is not built");
    return false;
  }
  auto* character = dynamic_cast<Character*>(&figure->AddComponent(kind.component));
  if (!character) {
    eng::Log::Error("[CharacterManager] " + kind.component + " is no figure; \"" + type + "\" is not built");
    // The template is already in the scene by now, so it has to be removed again.
    if (eng::Engine* engine = eng::Engine::Current()) engine->Destroy(*figure);
    return false;
  }
  character->Initialize(type, static_cast<int>(controller), data, spawn);
  // Parented only once initialised, so a figure that failed to build never takes a place under the
  // limit.
  figure->transform().SetParent(&holder->transform());
  lastCharacter_ = figure;
  return true;
}

// Keeps the nearest enemy so far as a squared distance, which saves a square root for each one.
// With maxDistance 30 the bound starts at 900; an enemy at 20 lowers it to 400, and one at 25,
// with 625, is then passed over.
Enemy* CharacterManager::AutoAimEnemy(const eng::GameObject& object, float maxDistance, float maxAngle) {
  eng::GameObject* holder = characterHolder.get();
  if (!holder) return nullptr;
  const eng::Transform& view = object.transform();
  const eng::Vector3 origin = view.position();
  const eng::Vector3 forward = view.forward().Normalized();
  float best = maxDistance * maxDistance;
  Enemy* found = nullptr;
  for (Enemy* enemy : holder->GetComponentsInChildren<Enemy>()) {
    if (enemy->IsDead()) continue;
    const eng::Vector3 at = enemy->transform().position();
    if (eng::Vector3::Angle(at - origin, forward) > maxAngle) continue;
    // Height is taken in the object's own space, so a tilted camera tilts the band with it. An
    // enemy at -1.5 passes, while one at 0 or -2.5 does not.
    const float y = view.InverseTransformPoint(at).y;
    if (y < -2 || y >= 0) continue;
    const float squared = (at - origin).SqrMagnitude();
    // On equal distances the later one in the holder wins.
    if (squared <= best) {
      best = squared;
      found = enemy;
    }
  }
  return found;
}

void CharacterManager::AllowInputEnemies(bool state) {
  // Read directly and not through Holder, so that freezing input in a scene without figures does
  // not create a holder or clear the kills.
  eng::GameObject* holder = characterHolder.get();
  if (!holder) return;
  for (Enemy* enemy : holder->GetComponentsInChildren<Enemy>()) enemy->AllowInput(state);
}

}  // namespace tolvar
