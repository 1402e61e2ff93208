#pragma once
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// Registers the pick-up record and component, the power classes and the gadget kinds, answers the
// hero's question whether he owns a gadget, and drops what broken objects held.
void RegisterPickUpTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
