/*
 * Enters the shot records, the flight components and an effect watcher into the type registry,
 * pairing a text name for each field with a pointer to its member. One function does it all: the
 * records first, then the components, with a base class ahead of the classes that name it, and
 * last the impact effect of the damage dispatch. The field names are plain strings, so renaming a
 * C++ member does not change the name that data uses.
 */
#include "combat/projectiles/ProjectileTypes.h"

#include "combat/explosions/DestroyOnParticlesDone.h"
#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ImpactData.h"
#include "combat/projectiles/ProjectileData.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/Rocket.h"
#include "combat/projectiles/Shell.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterProjectileTypes(eng::TypeRegistry& registry) {
  registry.RegisterRecord<HitData>("HitData", [](eng::ClassBuilder<HitData>& b) {
    b.Field("result", &HitData::result)
        .Field("gameObject", &HitData::gameObject)
        .Field("direction", &HitData::direction)
        .Field("position", &HitData::position)
        .Field("distance", &HitData::distance);
  });

  using Data = ProjectileData;
  registry.RegisterRecord<Data>("ProjectileData", [](eng::ClassBuilder<Data>& b) {
    b.Field("prefab", &Data::prefab)
        .Field("startPosition", &Data::startPosition)
        .Field("endPosition", &Data::endPosition)
        .Field("position", &Data::position)
        .Field("speed", &Data::speed)
        .Field("direction", &Data::direction)
        .Field("damage", &Data::damage)
        .Field("strength", &Data::strength)
        .Field("sourceStrength", &Data::sourceStrength)
        .Field("lifetime", &Data::lifetime)
        .Field("sourceLifeTime", &Data::sourceLifeTime)
        .Field("lifePercentage", &Data::lifePercentage)
        .Field("sound", &Data::sound)
        .Field("trail", &Data::trail)
        .Field("explosion", &Data::explosion)
        .Field("areaDamage", &Data::areaDamage)
        .Field("target", &Data::target)
        .Field("sender", &Data::sender);
  });

  registry.RegisterRecord<ImpactData>("ImpactData", [](eng::ClassBuilder<ImpactData>& b) {
    b.Field("prefab", &ImpactData::prefab).Field("sound", &ImpactData::sound);
  });

  // The flight components, by the names the projectile kinds give.
  registry.RegisterComponent<Projectile>("Projectile", [](eng::ClassBuilder<Projectile>& b) {
    b.Field("projectileData", &Projectile::projectileData).Field("hitData", &Projectile::hitData);
  });
  // The six names from here down to Grenade are the ones ProjectileManager::FlightClassOf gives
  // for the kinds, so a name changed here has to change there too.
  registry.RegisterComponent<DefaultBullet>("DefaultBullet",
                                            [](eng::ClassBuilder<DefaultBullet>& b) { b.Base<Projectile>(); });
  registry.RegisterComponent<Rocket>("Rocket", [](eng::ClassBuilder<Rocket>& b) {
    // Base names the parent class, so only the members that Rocket itself adds are listed;
    // projectileData and hitData are already in Projectile's table.
    b.Base<Projectile>()
        .Field("trail", &Rocket::trail)
        .Field("trailEnabled", &Rocket::trailEnabled)
        .Field("homeTo", &Rocket::homeTo)
        .Field("distance", &Rocket::distance);
  });
  // Missile has no fields of its own: it differs from Rocket only in the virtual methods it
  // overrides.
  registry.RegisterComponent<Missile>("Missile", [](eng::ClassBuilder<Missile>& b) { b.Base<Rocket>(); });
  registry.RegisterComponent<Shell>("Shell", [](eng::ClassBuilder<Shell>& b) {
    // The private body_ handle has no entry, because InitializeSpecific sets it anew.
    b.Base<Projectile>()
        .Field("previousPosition", &Shell::previousPosition)
        .Field("trail", &Shell::trail)
        .Field("trailActive", &Shell::trailActive);
  });
  registry.RegisterComponent<Bomb>("Bomb", [](eng::ClassBuilder<Bomb>& b) { b.Base<Shell>(); });
  registry.RegisterComponent<Grenade>("Grenade", [](eng::ClassBuilder<Grenade>& b) {
    // No Base is given here, so Grenade lists its own projectileData and hitData.
    b.Field("projectileData", &Grenade::projectileData)
        .Field("hitData", &Grenade::hitData)
        .Field("deltaTime", &Grenade::deltaTime)
        .Field("lifeTime", &Grenade::lifeTime)
        .Field("maxRange", &Grenade::maxRange);
  });
  registry.RegisterComponent<DestroyOnParticlesDone>(
      "DestroyOnParticlesDone",
      [](eng::ClassBuilder<DestroyOnParticlesDone>& b) { b.Field("prefab", &DestroyOnParticlesDone::prefab); });

  // Installed only while the hook is empty, so a replacement set before registration stays in
  // place.
  if (!ProjectileManager::addImpact) ProjectileManager::InstallImpacts();
}

}  // namespace tolvar
