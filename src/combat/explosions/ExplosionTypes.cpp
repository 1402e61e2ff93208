/*
 * Describes the explosion records and components to the type registry by field name and connects
 * projectiles to blasts. RegisterExplosionTypes registers the projectile types first, then its
 * own, and ends by calling InstallExplosions when a blast seam is still empty. From then on
 * ProjectileManager's two callables lead to ExplosionManager and AreaDamageManager.
 */
#include "combat/explosions/ExplosionTypes.h"

#include "combat/explosions/AreaDamage.h"
#include "combat/explosions/AreaDamageData.h"
#include "combat/explosions/AreaDamageManager.h"
#include "combat/explosions/AutoDestruct.h"
#include "combat/explosions/Dynamite.h"
#include "combat/explosions/ExplosionData.h"
#include "combat/explosions/ExplosionManager.h"
#include "combat/explosions/Explosive.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterExplosionTypes(eng::TypeRegistry& registry) {
  RegisterProjectileTypes(registry);
  // The strings are the keys by which shared data finds the members. AddExplosion fills its record
  // this way, so a key that no longer matches the data leaves the member at its default.
  registry.RegisterRecord<ExplosionData>("ExplosionData", [](eng::ClassBuilder<ExplosionData>& b) {
    b.Field("prefab", &ExplosionData::prefab)
        .Field("sound", &ExplosionData::sound)
        .Field("range", &ExplosionData::range)
        .Field("shake", &ExplosionData::shake)
        .Field("scorch", &ExplosionData::scorch);
  });
  using A = AreaDamageData;
  registry.RegisterRecord<A>("AreaDamageData", [](eng::ClassBuilder<A>& b) {
    b.Field("position", &A::position)
        .Field("damage", &A::damage)
        .Field("sourceDamage", &A::sourceDamage)
        .Field("strength", &A::strength)
        .Field("start", &A::start)
        .Field("end", &A::end)
        .Field("radius", &A::radius)
        .Field("size", &A::size)
        .Field("lifeTime", &A::lifeTime)
        .Field("sourceLifeTime", &A::sourceLifeTime)
        .Field("lifePercentage", &A::lifePercentage);
  });
  using E = ExplosiveData;
  // Explosive::Initialize fills this record from the data but then sets type and sourceRof itself,
  // so values given for those two do not last.
  registry.RegisterRecord<E>("ExplosiveData", [](eng::ClassBuilder<E>& b) {
    b.Field("type", &E::type)
        .Field("rof", &E::rof)
        .Field("sourceRof", &E::sourceRof)
        .Field("ammo", &E::ammo)
        .Field("unlimitedAmmo", &E::unlimitedAmmo)
        .Field("sound", &E::sound);
  });
  registry.RegisterComponent<AreaDamage>("AreaDamage", [](eng::ClassBuilder<AreaDamage>& b) {
    b.Field("areaDamageData", &AreaDamage::areaDamageData)
        .Field("projectileData", &AreaDamage::projectileData)
        .Field("hitData", &AreaDamage::hitData);
  });
  registry.RegisterComponent<Dynamite>("Dynamite", [](eng::ClassBuilder<Dynamite>& b) {
    b.Field("armedMaterial", &Dynamite::armedMaterial).Field("markerMaterial", &Dynamite::markerMaterial);
  });
  registry.RegisterComponent<AutoDestruct>(
      "AutoDestruct", [](eng::ClassBuilder<AutoDestruct>& b) { b.Field("time", &AutoDestruct::time); });
  // Callables installed earlier stay as long as both are set. If just one is set,
  // InstallExplosions replaces the pair.
  if (!ProjectileManager::addExplosion || !ProjectileManager::addAreaDamage) InstallExplosions();
}

void InstallExplosions() {
  // The returned effect is dropped, which works because AddExplosion's `destroy` defaults to true
  // and the effect then ends by itself.
  ProjectileManager::addExplosion = [](const std::string& explosion, eng::Vector3 position) {
    ExplosionManager::AddExplosion(explosion, position);
  };
  ProjectileManager::addAreaDamage = [](const std::string& set, eng::Vector3 position,
                                        eng::Handle<eng::GameObject> sender) {
    AreaDamageManager::AddAreaDamage(set, position, sender);
  };
}

}  // namespace tolvar
