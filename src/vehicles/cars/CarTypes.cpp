/*
 * Gives the car classes and their tuning record string names in the type registry, and ties field
 * names to member pointers so that the fields can be reached by name. One call handles the whole
 * group, and the presence of Car stands for all of it.
 */
#include "vehicles/cars/CarTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/cars/Car.h"
#include "vehicles/cars/CarData.h"
#include "vehicles/cars/CarSound.h"
#include "vehicles/cars/CarUserController.h"
#include "vehicles/cars/Skidmarks.h"

namespace tolvar {

void RegisterCarTypes(eng::TypeRegistry& registry) {
  // Car alone is looked up: were it registered elsewhere beforehand, the record and the other
  // components would be skipped as well.
  if (registry.Find<Car>()) return;
  using D = CarData;
  registry.RegisterRecord<D>("CarData", [](eng::ClassBuilder<D>& b) {
    b.Field("maxSpeed", &D::maxSpeed)
        .Field("maxSpeedInverse", &D::maxSpeedInverse)
        .Field("accelerationGain", &D::accelerationGain)
        .Field("decelerationGain", &D::decelerationGain)
        .Field("turnGain", &D::turnGain)
        .Field("drag", &D::drag)
        .Field("angularDrag", &D::angularDrag)
        .Field("grip", &D::grip)
        .Field("driftGrip", &D::driftGrip)
        .Field("strength", &D::strength)
        .Field("damping", &D::damping)
        .Field("hoverOffset", &D::hoverOffset)
        .Field("mass", &D::mass)
        .Field("maxWheelTurn", &D::maxWheelTurn)
        .Field("currentSpeed", &D::currentSpeed)
        .Field("currentSpeedPerc", &D::currentSpeedPerc)
        .Field("soundSet", &D::soundSet);
  });
  // Vehicle is named as the base here but is not registered by this function; the same goes for
  // VehicleInputController below.
  registry.RegisterComponent<Car>("Car", [](eng::ClassBuilder<Car>& b) {
    b.Base<Vehicle>()
        .Field("carData", &Car::carData)
        .Field("frozen", &Car::frozen)
        .Field("hovering", &Car::hovering)
        .Field("vehicleSlip", &Car::vehicleSlip)
        .Field("vehicleAdjGrip", &Car::vehicleAdjGrip)
        .Field("upsideDownTimer", &Car::upsideDownTimer);
  });
  registry.RegisterComponent<CarUserController>(
      "CarUserController", [](eng::ClassBuilder<CarUserController>& b) { b.Base<VehicleInputController>(); });
  // The handles, the drift flag and the three noted loop volumes get no name here; Initialize and
  // Update fill them at run time.
  registry.RegisterComponent<CarSound>("CarSound", [](eng::ClassBuilder<CarSound>& b) {
    b.Field("currentVolume", &CarSound::currentVolume)
        .Field("currentGear", &CarSound::currentGear)
        .Field("gearSwitch", &CarSound::gearSwitch)
        .Field("rpm", &CarSound::rpm);
  });
  registry.RegisterComponent<Skidmarks>("Skidmarks", [](eng::ClassBuilder<Skidmarks>& b) {
    b.Field("maxMarks", &Skidmarks::maxMarks)
        .Field("markWidth", &Skidmarks::markWidth)
        .Field("groundOffset", &Skidmarks::groundOffset);
  });
}

}  // namespace tolvar
