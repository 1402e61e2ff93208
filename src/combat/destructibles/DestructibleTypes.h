#pragma once
// Registration of the destructible record and components with their field tables.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// DestructibleData (filled by field name from the shared "Destructibles"), Destructible and
// DestructibleBuilding.
void RegisterDestructibleTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
