#include "combat/projectiles/ProjectileTypes.h"

#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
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
}

}  // namespace tolvar
