#pragma once
// The hero's headless world (content, physics, a floor, a camera) with the people of the city
// registered, the character holder made, and a small enemy figure built the way an enemy template is:
// the root with its animator, the spine tagged "Spine" with the right hand below it, the Enemy component
// initialised from the content's "Characters" entry of its kind.
#include <string>

#include "actors/ActorTypes.h"
#include "actors/CharacterEnemyInput.h"
#include "actors/CharacterManager.h"
#include "actors/Enemy.h"
#include "combat/hero/HeroFixture.h"

namespace tolvar::testing {

inline constexpr const char* kEnemyAnimator = R"({
  "parameters": [
    {"name": "Horizontal", "type": "float"}, {"name": "Vertical", "type": "float"},
    {"name": "Hit1", "type": "bool"}, {"name": "Hit2", "type": "bool"},
    {"name": "Hit3", "type": "bool"}, {"name": "Hit4", "type": "bool"},
    {"name": "Death1", "type": "bool"}, {"name": "Death2", "type": "bool"},
    {"name": "Death3", "type": "bool"}, {"name": "Death4", "type": "bool"}],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Death1", "length": 1.0}, {"name": "Death2", "length": 1.0},
      {"name": "Death3", "length": 1.0}, {"name": "Death4", "length": 1.0}]}]})";

class ActorsFixture : public HeroFixture {
 protected:
  ActorsFixture() {
    RegisterActorTypes(eng::TypeRegistry::Get());
    CharacterManager::Initialize();
  }

  ~ActorsFixture() override {
    CharacterManager::characterHolder = {};
    CharacterManager::maximumAllowedCharacters = CharacterManager::kMaximumAllowedCharacters;
    Enemy::processTarget = nullptr;
    GameData::buildAI = true;
    Data::pause = false;
  }

  eng::GameObject& holder() { return *CharacterManager::characterHolder.get(); }

  // An enemy of that kind appearing at its spawner and walking to its post.
  Enemy& AddEnemy(const std::string& kind, eng::Vector3 spawner, eng::Vector3 post) {
    eng::GameObject& root = engine_->CreateObject(kind + "_Prefab");
    auto& animator = root.AddComponent<eng::Animator>();
    animator.SetController(eng::AnimatorController::ParseText(kEnemyAnimator, "Enemy.json"));
    CharacterData data;
    GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Characters"].d()[kind].d(), data);
    eng::GameObject& spine = engine_->CreateObject("Spine1", &root.transform());
    spine.SetTag("Spine");
    spine.transform().SetLocalPosition({0, 1.3f, 0});
    eng::GameObject& hand = engine_->CreateObject(data.prefab + " R Hand", &spine.transform());
    hand.transform().SetLocalPosition({0.25f, 0, 0.3f});
    eng::GameObject& from = engine_->CreateObject("Spawner");
    from.transform().SetPosition(spawner);
    SpawnData spawn;
    spawn.gameObject = &from;
    spawn.position = post;
    Enemy& enemy = root.AddComponent<Enemy>();
    enemy.Initialize(kind, 1, data, spawn);
    root.transform().SetParent(&holder().transform());
    return enemy;
  }

  static CharacterEnemyInput& Input(Enemy& enemy) { return *static_cast<CharacterEnemyInput*>(enemy.controller.get()); }
};

}  // namespace tolvar::testing
