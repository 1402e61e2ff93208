/*
 * Binds the names used by content and clip events to the C++ members behind them, so that records
 * and components can be filled by key and handlers reached by name. The strings are the contract
 * with the data: a member can be renamed freely, but a changed string no longer matches the
 * content written for it. Some members stay out of the tables and so cannot be reached by name.
 * The last step is of another kind: it installs a flow hook that writes the class-wide cut-scene
 * values.
 */
#include "combat/characters/CharacterTypes.h"

#include "combat/characters/Character.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "combat/characters/CharacterBossData.h"
#include "combat/characters/CharacterRecords.h"
#include "combat/characters/EnemyRagdoll.h"
#include "core/flow/FlowHooks.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

// Character declares this function a friend because the tables below take the addresses of its
// protected capsule handle and private event handlers. Moving that table into a helper function
// would need a friend declaration for the helper.
void RegisterCharacterTypes(eng::TypeRegistry& registry) {
  eng::RegisterPhysicsTypes(registry);
  eng::RegisterAnimationTypes(registry);
  RegisterMotorTypes(registry);

  using Data = CharacterData;
  // A key absent from an entry leaves the member's initializer in force: an entry that gives only
  // a health of 40 yields health 40, maxHealth 100 and speed 13.
  registry.RegisterRecord<Data>("CharacterData", [](eng::ClassBuilder<Data>& b) {
    b.Field("AI", &Data::AI)
        .Field("AIData", &Data::AIData)
        .Field("playerDead", &Data::playerDead)
        .Field("prefab", &Data::prefab)
        .Field("weapon", &Data::weapon)
        .Field("explosive", &Data::explosive)
        .Field("power", &Data::power)
        .Field("health", &Data::health)
        .Field("healthBarMultiplier", &Data::healthBarMultiplier)
        .Field("maxHealth", &Data::maxHealth)
        .Field("healthAsPercentage", &Data::healthAsPercentage)
        .Field("bulletTimeAsPercentage", &Data::bulletTimeAsPercentage)
        .Field("godMode", &Data::godMode)
        .Field("autoAim", &Data::autoAim)
        .Field("speed", &Data::speed)
        .Field("jumpHeight", &Data::jumpHeight)
        .Field("score", &Data::score)
        .Field("spawners", &Data::spawners)
        .Field("pickUps", &Data::pickUps);
  });

  registry.RegisterRecord<CharacterEnemyData>("CharacterEnemyData", [](eng::ClassBuilder<CharacterEnemyData>& b) {
    b.Field("homeRadius", &CharacterEnemyData::homeRadius)
        .Field("attackRadius", &CharacterEnemyData::attackRadius)
        .Field("sourceAttackRadius", &CharacterEnemyData::sourceAttackRadius);
  });

  registry.RegisterRecord<SpawnData>("SpawnData", [](eng::ClassBuilder<SpawnData>& b) {
    b.Field("gameObject", &SpawnData::gameObject)
        .Field("position", &SpawnData::position)
        .Field("offset", &SpawnData::offset)
        .Field("rotation", &SpawnData::rotation);
  });

  using Vehicle = CharacterVehicleData;
  // The ray and its hit record have no entry, as they are only scratch space for the reach test.
  registry.RegisterRecord<Vehicle>("CharacterVehicleData", [](eng::ClassBuilder<Vehicle>& b) {
    b.Field("isInVehicle", &Vehicle::isInVehicle)
        .Field("canEnterVehicle", &Vehicle::canEnterVehicle)
        .Field("canEnterRange", &Vehicle::canEnterRange)
        .Field("vehicle", &Vehicle::vehicle)
        .Field("name", &Vehicle::name)
        .Field("type", &Vehicle::type)
        .Field("layerMask", &Vehicle::layerMask);
  });

  using Mission = CharacterMissionData;
  // Only the per-object members are listed. The cut-scene name and its flag are static, shared by
  // all mission getters, and are set through the hook at the end of this function.
  registry.RegisterRecord<Mission>("CharacterMissionData", [](eng::ClassBuilder<Mission>& b) {
    b.Field("missionNumber", &Mission::missionNumber)
        .Field("isMissionAvalivable", &Mission::isMissionAvalivable)
        .Field("isCutScene", &Mission::isCutScene);
  });

  using Boss = CharacterBossData;
  registry.RegisterRecord<Boss>("CharacterBossData", [](eng::ClassBuilder<Boss>& b) {
    b.Field("active", &Boss::active)
        .Field("prefab", &Boss::prefab)
        .Field("stageList", &Boss::stageList)
        .Field("amountOfStages", &Boss::amountOfStages)
        .Field("currentStage", &Boss::currentStage)
        .Field("switchStageHealth", &Boss::switchStageHealth)
        .Field("dummyList", &Boss::dummyList)
        .Field("targetDummy", &Boss::targetDummy)
        .Field("targetPosition", &Boss::targetPosition)
        .Field("amountOfDummys", &Boss::amountOfDummys)
        .Field("currentDummy", &Boss::currentDummy)
        .Field("attackTimer", &Boss::attackTimer)
        .Field("amountOfHitsTaken", &Boss::amountOfHitsTaken)
        .Field("dodgePosition", &Boss::dodgePosition)
        .Field("dodged", &Boss::dodged)
        .Field("tauntSound", &Boss::tauntSound)
        .Field("tauntSoundTimer", &Boss::tauntSoundTimer)
        .Field("tauntTimer", &Boss::tauntTimer);
  });

  using Input = CharacterInputController;
  // The aim's hitData is not in the table; Initialize replaces it with a fresh record before the
  // concrete input fills it.
  registry.RegisterComponent<Input>("CharacterInputController", [](eng::ClassBuilder<Input>& b) {
    b.Field("verAxis", &Input::verAxis)
        .Field("horAxis", &Input::horAxis)
        .Field("primaryFire", &Input::primaryFire)
        .Field("secondaryFire", &Input::secondaryFire)
        .Field("powerOn", &Input::powerOn)
        .Field("use", &Input::use)
        .Field("jump", &Input::jump)
        .Field("dive", &Input::dive)
        .Field("bulletTime", &Input::bulletTime)
        .Field("isAiming", &Input::isAiming)
        .Field("nextPrimary", &Input::nextPrimary)
        .Field("previousPrimary", &Input::previousPrimary)
        .Field("targetInSight", &Input::targetInSight)
        .Field("verticallyInRange", &Input::verticallyInRange)
        .Field("selectedVehicle", &Input::selectedVehicle)
        .Field("buildVehicle", &Input::buildVehicle);
  });

  // characterData and spawnData are missing here, so a clone would not receive them through the
  // fields; Character::OnCloned copies both. A new record member of Character needs the same
  // treatment there.
  registry.RegisterComponent<Character>("Character", [](eng::ClassBuilder<Character>& b) {
    b.Field("allowInput", &Character::allowInput)
        .Field("type", &Character::type)
        .Field("characterController", &Character::characterController_)
        .Field("characterMotor", &Character::characterMotor)
        .Field("controller", &Character::controller)
        .Field("animator", &Character::animator)
        .Field("layerMask", &Character::layerMask);
    // The event names lead to the private handlers, which check that the argument holds a string
    // and then call the virtual SetAnimation, ResetAnimation or PlaySFX. A subclass that overrides
    // one of those is therefore reached without registering the event again.
    b.Method("SetAnimation", &Character::SetAnimationEvent)
        .Method("ResetAnimation", &Character::ResetAnimationEvent)
        .Method("PlaySFX", &Character::PlaySFXEvent);
  });

  registry.RegisterComponent<EnemyRagdoll>("EnemyRagdoll");

  using Catcher = CharacterAnimationEventCatcher;
  // These three names must match the ones registered for Character: after LeaveWalkingParts has
  // swapped the components, the death clip still sends the same events.
  registry.RegisterComponent<Catcher>("CharacterAnimationEventCatcher", [](eng::ClassBuilder<Catcher>& b) {
    b.Method("SetAnimation", &Catcher::SetAnimation)
        .Method("ResetAnimation", &Catcher::ResetAnimation)
        .Method("PlaySFX", &Catcher::PlaySFX);
  });

  // The first entrance names the opening mission's cut-scene through this.
  FlowHooks::Get().setCutScene = [](const std::string& name, bool available) {
    // The hook captures nothing and writes static members, so it works before any mission getter
    // exists. A later call replaces the earlier name, and ResetCutSceneData clears both values.
    CharacterMissionData::cutSceneName = name;
    CharacterMissionData::cutSceneAvalivable = available;
  };
}

}  // namespace tolvar
