#include "combat/projectiles/ProjectileManager.h"

#include <algorithm>

#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

void ProjectileManager::Initialize() {
  projectileLayer = eng::Layers::NameToLayer("Projectiles");
  projectileLayerMask = kProjectileLayerMask;
  eng::Engine* engine = eng::Engine::Current();
  projectileHolder_ = engine ? &engine->CreateObject("Projectiles") : nullptr;
  PoolManager::CreatePool("Projectiles/", "DefaultBullet", 100);
  PoolManager::CreatePool("Projectiles/", "Grenade", 15);
  PoolManager::CreatePool("Projectiles/", "RpgRocket", 20);
}

void ProjectileManager::AddProjectile(const std::string& type, eng::Vector3 position, eng::Vector3 direction,
                                      const HitData& hitData, eng::Handle<eng::GameObject> target,
                                      eng::Handle<eng::GameObject> sender) {
  const Dictionary& shared = Data::Shared;
  if (!shared.Contains("Projectiles")) return;
  const Dictionary& kinds = shared["Projectiles"].d();
  if (!kinds.Contains(type)) return;

  ProjectileData record;
  GenericFunctionsScript::ParseDictionaryToClass(kinds[type].d(), record);
  record.startPosition = position;
  record.endPosition = hitData.position;
  record.sourceStrength = record.strength;
  record.sourceLifeTime = record.lifetime;
  record.target = target;
  record.sender = sender;
  record.direction = direction;

  const eng::Engine* engine = eng::Engine::Current();
  const float frameTravel = record.speed * (engine ? engine->time().deltaTime() : 0.0f);
  if (hitData.result && hitData.distance <= std::max(frameTravel, kLaunchOffset)) {
    ProjectileDamage(record, hitData);
    return;
  }
  launchProjectile(type, record, hitData);
}

HitData ProjectileManager::RayCastHitToHitData(const eng::RaycastHit& rayCastHit) {
  HitData hit;
  hit.result = true;
  hit.gameObject = rayCastHit.gameObject();
  hit.position = rayCastHit.point;
  hit.direction = rayCastHit.normal;
  hit.distance = rayCastHit.distance;
  return hit;
}

void ProjectileManager::ProjectileDamage(const ProjectileData& projectileData, const HitData& hitData) {
  eng::GameObject* hitObject = hitData.gameObject.get();
  if (!hitObject) return;
  if (eng::Layers::LayerToName(hitObject->layer()) == "Default") {
    ShowImpact("RicochetConcrete", hitData);
    return;
  }
  eng::GameObject* owner = DamagedObject(*hitObject);
  Damageable* receiver = owner ? owner->GetComponent<Damageable>() : nullptr;
  if (!receiver) return;
  const DamageResult result = receiver->Damage(projectileData, hitData);
  if (!result.impact.empty()) ShowImpact(result.impact, hitData);
}

eng::GameObject* ProjectileManager::DamagedObject(eng::GameObject& hitObject) {
  const std::string& layer = eng::Layers::LayerToName(hitObject.layer());
  if (layer == "Tolvar") return hitObject.name() == "Tolvar_Prefab" ? &hitObject : nullptr;
  if (layer == "Enemies" || layer == "Buildings" || layer == "Destructibles") return &hitObject;
  if (layer == "Vehicles") return GenericFunctionsScript::FindTopParentInCurrentLayer(&hitObject, hitObject.layer());
  return nullptr;
}

void ProjectileManager::ShowImpact(const std::string& impact, const HitData& hitData) { addImpact(impact, hitData); }

void ProjectileManager::Reset() {
  projectileLayer = -1;
  projectileLayerMask = kProjectileLayerMask;
  projectileHolder_.reset();
  addImpact = nullptr;
  launchProjectile = nullptr;
}

}  // namespace tolvar
