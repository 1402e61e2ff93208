#pragma once
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// Registers the pick-up record and component, the power classes and the gadget kinds, and answers
// the hero's question whether he owns a gadget.
void RegisterPickUpTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
