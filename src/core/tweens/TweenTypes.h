#pragma once
// Registration of the tween components and the gradient with the type registry, with the fields
// scene files set.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterTweenTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
