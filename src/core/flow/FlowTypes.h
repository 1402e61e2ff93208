#pragma once
// Registration of the scene-flow components (and the interface widgets the loading panel is drawn
// with) with the engine's type registry.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterFlowTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
