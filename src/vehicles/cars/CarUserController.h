#pragma once
// The player at the wheel of a car: steering and throttle from the "Horizontal" and "Vertical" axes
// (keys, the pad's left stick and d-pad; the pad's right and left triggers also drive and reverse),
// drifting while "Jump" is held, and getting out when "Use" is pressed. It brings the car's engine
// sound along and takes it away again.
#include "platform/scene/Object.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/cars/CarData.h"

namespace tolvar {

class Car;

class CarUserController : public VehicleInputController {
 public:
  eng::Handle<Car> car;

  void Initialize() override;
  // Reads the commands from the virtual input; leaves the car when "Use" was pressed this frame.
  void UserInput();
  void Destroy() override;

 protected:
  void Update() override;
};

}  // namespace tolvar
