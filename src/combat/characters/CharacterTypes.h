#pragma once
// Registration of the walking figures' components and records with their field tables.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// Character, CharacterInputController, EnemyRagdoll, CharacterAnimationEventCatcher and the records
// CharacterData, CharacterEnemyData, CharacterBossData, SpawnData, CharacterVehicleData and
// CharacterMissionData. Registers the motor and the physics and animation components it builds on
// first. Installs the first entrance's cut-scene hook.
void RegisterCharacterTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
