#pragma once
// Registration of the shot and hit records (and the projectile components) with their field tables.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// The records HitData and ProjectileData, so they can be filled by field name from game data.
void RegisterProjectileTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
