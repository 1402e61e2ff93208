/*
 * Puts the enemy figure and its behaviour into the type registry, then fills two hooks. Through
 * these, the enemy and hero code reach the spawner and character managers without calling them
 * directly. Both hooks are held outside this function, so a second call simply sets them again.
 */
#include "actors/ActorTypes.h"

#include "actors/CharacterEnemyInput.h"
#include "actors/CharacterManager.h"
#include "actors/Enemy.h"
#include "actors/civilians/CivilianTypes.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterActorTypes(eng::TypeRegistry& registry) {
  RegisterHeroTypes(registry);
  RegisterCivilianTypes(registry);

  // Each string is paired with a pointer to a member. Renaming the member leaves the string as it
  // was, and changing the string changes the name the registry knows the field by.
  registry.RegisterComponent<Enemy>("Enemy", [](eng::ClassBuilder<Enemy>& b) {
    b.Base<Character>()
        .Field("currentWeapon", &Enemy::currentWeapon)
        .Field("previousWeapon", &Enemy::previousWeapon)
        .Field("targetLocation", &Enemy::targetLocation)
        .Field("spine", &Enemy::spine);
  });
  using Input = CharacterEnemyInput;
  registry.RegisterComponent<Input>("CharacterEnemyInput", [](eng::ClassBuilder<Input>& b) {
    b.Base<CharacterInputController>()
        .Field("enemy", &Input::enemy)
        .Field("AIData", &Input::AIData)
        .Field("sourceLocation", &Input::sourceLocation)
        .Field("targetLocation", &Input::targetLocation)
        .Field("speed", &Input::speed)
        .Field("targetLocationTimer", &Input::targetLocationTimer);
  });

  // A dead enemy starts the spawners its data names where it fell.
  Enemy::addSpawners = [](eng::Vector3 position, const std::vector<std::string>& names) {
    SpawnerManager::AddSpawners(position, names);
  };
  // The hook hands back a plain game object, so its caller needs no knowledge of Enemy. No enemy
  // found stays a null pointer and is never dereferenced.
  TolvarHooks::Get().autoAimEnemy = [](eng::GameObject& camera, float maxDistance, float maxAngle) -> eng::GameObject* {
    Enemy* enemy = CharacterManager::AutoAimEnemy(camera, maxDistance, maxAngle);
    return enemy ? &enemy->gameObject() : nullptr;
  };
}

}  // namespace tolvar
