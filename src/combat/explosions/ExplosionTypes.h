#pragma once
// Registers the explosion classes and records, and installs the explosions and area damage into the
// projectiles' blast seams.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterExplosionTypes(eng::TypeRegistry& registry);
// Puts ExplosionManager::AddExplosion and AreaDamageManager::AddAreaDamage into the projectiles' seams.
void InstallExplosions();

}  // namespace tolvar
