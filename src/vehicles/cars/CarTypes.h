#pragma once
// Registers the cars' classes by name: the car itself ("Car"), its player driver
// ("CarUserController"), its sound, its skid marks and its tuning record (idempotent).
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterCarTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
