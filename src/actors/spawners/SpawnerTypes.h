#pragma once
// Registration of the spawner record, its enumerations and the Spawner component, and the seam
// through which a broken destructible starts its spawners.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterSpawnerTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
