#pragma once
// Registration of the people of the city: Enemy and CharacterEnemyInput with their field tables. It
// installs the character manager's auto-aim into the hero, and a dead enemy's spawners.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// Registers the hero's types first.
void RegisterActorTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
