#pragma once
// Registration of the spawner record, its enumerations and the Spawner component; the spawners' figures
// go to the character manager, and a broken destructible starts its spawners here.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterSpawnerTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
