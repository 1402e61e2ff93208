#include "combat/projectiles/ProjectileManager.h"

#include <algorithm>

#include "core/pools/PoolManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

// Aiming and shots must agree on what stops a bullet.
static_assert(ProjectileManager::kProjectileLayerMask == static_cast<uint32_t>(kShotLayerMask));

void ProjectileManager::Initialize() {
  projectileLayer = eng::Layers::NameToLayer("Projectiles");
  projectileLayerMask = kProjectileLayerMask;
  eng::Engine* engine = eng::Engine::Current();
  projectileHolder = engine ? &engine->CreateObject("Projectiles") : nullptr;
  PoolManager::CreatePool("Projectiles/", "DefaultBullet", 100);
  PoolManager::CreatePool("Projectiles/", "Grenade", 15);
  PoolManager::CreatePool("Projectiles/", "RpgRocket", 20);
}

void ProjectileManager::AddProjectile(const std::string& aType, eng::Vector3 aPosition, eng::Vector3 aDirection,
                                      const HitData& aHitData, eng::Handle<eng::GameObject> aTarget,
                                      eng::Handle<eng::GameObject> aSender) {
  const Dictionary& shared = Data::Shared;
  if (!shared.Contains("Projectiles")) return;
  const Dictionary& kinds = shared["Projectiles"].d();
  if (!kinds.Contains(aType)) return;

  ProjectileData record;
  GenericFunctionsScript::ParseDictionaryToClass(kinds[aType].d(), record);
  record.startPosition = aPosition;
  record.endPosition = aHitData.position;
  record.sourceStrength = record.strength;
  record.sourceLifeTime = record.lifetime;
  record.target = aTarget;
  record.sender = aSender;
  record.direction = aDirection;

  const eng::Engine* engine = eng::Engine::Current();
  const float frameTravel = record.speed * (engine ? engine->time().deltaTime() : 0.0f);
  if (aHitData.result && aHitData.distance <= std::max(frameTravel, kLaunchOffset)) {
    ProjectileDamage(record, aHitData);
    return;
  }
  if (launchProjectile) launchProjectile(aType, record, aHitData);
}

HitData ProjectileManager::RayCastHitToHitData(const eng::RaycastHit& aRayCastHit) {
  HitData hit;
  hit.result = true;
  hit.gameObject = aRayCastHit.gameObject();
  hit.position = aRayCastHit.point;
  hit.direction = aRayCastHit.normal;
  hit.distance = aRayCastHit.distance;
  return hit;
}

void ProjectileManager::ProjectileDamage(const ProjectileData& aProjectileData, const HitData& aHitData) {
  eng::GameObject* hitObject = aHitData.gameObject.get();
  if (!hitObject) return;
  const std::string& layer = eng::Layers::LayerToName(hitObject->layer());

  if (layer == "Tolvar" || layer == "Enemies") {
    if (layer == "Tolvar" && hitObject->name() != "Tolvar_Prefab") return;
    Character* character = hitObject->GetComponent<Character>();
    if (!character) return;
    const eng::Handle<Character> handle(character);
    character->Damage(aProjectileData, aHitData);
    std::string impact;
    if (GameData::mobile) {
      impact = "EnemyHitLQ";
    } else if (Character* still = handle.get()) {
      impact = still->GetImpactType(aProjectileData.damage);
    } else {
      impact = "EnemyDie";  // the death removed the figure's component
    }
    ShowImpact(impact, aHitData);
  } else if (layer == "Vehicles") {
    if (!damageVehicle) return;
    eng::GameObject* vehicle = GenericFunctionsScript::FindTopParentInCurrentLayer(hitObject, hitObject->layer());
    if (auto impact = damageVehicle(*vehicle, aProjectileData, aHitData)) ShowImpact(*impact, aHitData);
  } else if (layer == "Buildings" || layer == "Destructibles") {
    if (!damageDestructible) return;
    if (auto impact = damageDestructible(*hitObject, aProjectileData, aHitData)) ShowImpact(*impact, aHitData);
  } else if (layer == "Default") {
    ShowImpact("RicochetConcrete", aHitData);
  }
}

void ProjectileManager::ShowImpact(const std::string& anImpact, const HitData& aHitData) {
  if (addImpact) addImpact(anImpact, aHitData);
}

void ProjectileManager::Reset() {
  projectileLayer = -1;
  projectileLayerMask = kProjectileLayerMask;
  projectileHolder.reset();
  damageVehicle = nullptr;
  damageDestructible = nullptr;
  addImpact = nullptr;
  launchProjectile = nullptr;
}

}  // namespace tolvar
