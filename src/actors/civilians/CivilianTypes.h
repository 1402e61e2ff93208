#pragma once
// Registers the civilians and the route pieces: Civilian, WanderingAI, Waypoint, Chase, Obstacle.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterCivilianTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
