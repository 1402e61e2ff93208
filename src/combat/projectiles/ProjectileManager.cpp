#include "combat/projectiles/ProjectileManager.h"

#include "core/progress/GameData.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/Layers.h"

namespace tolvar {

// Aiming and shots must agree on what stops a bullet.
static_assert(ProjectileManager::kProjectileLayerMask == static_cast<uint32_t>(kShotLayerMask));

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
}

}  // namespace tolvar
