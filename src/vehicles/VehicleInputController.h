#pragma once
// The command fields of a vehicle's driver. The concrete driver ("User" for the player, "AI" for the
// computer, "Empty" for nobody) fills them; the vehicle kind reads them. The vehicle enables the
// component only while it runs and the game is not paused.
#include <string>

#include "platform/scene/Component.h"

namespace tolvar {

class VehicleInputController : public eng::Component {
 public:
  std::string type = "Empty";  // the driver kind
  float verAxis = 0;           // -1..1
  float horAxis = 0;           // -1..1
  bool verAxisAsBool = false;
  bool horAxisAsBool = false;
  bool drift = false;
  bool primaryFire = false;
  bool secondaryFire = false;
  bool use = false;
  bool up = false;
  bool down = false;

  virtual void Initialize() {}
  virtual void Reset() {}
  // Removes the driver from its vehicle.
  virtual void Destroy();

 protected:
  // The driver's per-frame step; nothing here.
  void Update() override {}
};

// Nobody at the wheel: every command stays at rest.
class EmptyVehicleController : public VehicleInputController {};

}  // namespace tolvar
