#pragma once
// Registers the vehicle core's components and records by class name (the driver classes included, so
// that "<model><kind>Controller" finds the kinds' drivers) and installs the seams through which the
// hero and the spawners reach the vehicles.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterVehicleTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
