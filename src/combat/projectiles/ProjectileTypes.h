#pragma once
// Registration of the shot and hit records (and the projectile components) with their field tables.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// The records HitData, ProjectileData and ImpactData, so they can be filled by field name from game data;
// the flight components and the effect watcher; and the game's impact effects behind the dispatch.
void RegisterProjectileTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
