/*
 * Ties the text names of the DestructibleData fields and of the two component classes to the C++
 * members. The data parser fills the record through these names and
 * DestructibleManager::AddDestructible looks the classes up by theirs, so this has to run before
 * any object is registered.
 */
#include "combat/destructibles/DestructibleTypes.h"

#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleData.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterDestructibleTypes(eng::TypeRegistry& registry) {
  using Data = DestructibleData;
  // The strings are the keys used in the shared data: renaming one here cuts off the entries that
  // use it.
  registry.RegisterRecord<Data>("DestructibleData", [](eng::ClassBuilder<Data>& b) {
    b.Field("type", &Data::type)
        .Field("destroyed", &Data::destroyed)
        .Field("health", &Data::health)
        .Field("score", &Data::score)
        .Field("dynamic", &Data::dynamic)
        .Field("mass", &Data::mass)
        .Field("impact", &Data::impact)
        .Field("explosion", &Data::explosion)
        .Field("areaDamage", &Data::areaDamage)
        .Field("lifetime", &Data::lifetime)
        .Field("spawners", &Data::spawners)
        .Field("pickUps", &Data::pickUps)
        .Field("debris", &Data::debris)
        .Field("debrisCount", &Data::debrisCount)
        .Field("reParent", &Data::reParent);
  });
  registry.RegisterComponent<Destructible>("Destructible", [](eng::ClassBuilder<Destructible>& b) {
    b.Field("destructible", &Destructible::destructible).Field("destructibleData", &Destructible::destructibleData);
  });
  // The base link lets AddDestructible's IsA test accept this class; without it the object would
  // fall back to a plain Destructible.
  registry.RegisterComponent<DestructibleBuilding>(
      "DestructibleBuilding", [](eng::ClassBuilder<DestructibleBuilding>& b) { b.Base<Destructible>(); });
}

}  // namespace tolvar
