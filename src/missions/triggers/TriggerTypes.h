#pragma once
// Registers the level's trigger volumes, mission getters and rings and the renumbering aid, and
// installs the mission getter where the hero reports walking into one.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterTriggerTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
