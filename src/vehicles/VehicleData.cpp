/*
 * Turns a driver kind into its name; a value outside the enum also gives "Empty".
 */
#include "vehicles/VehicleData.h"

namespace tolvar {

const char* ControllerName(VehicleController controller) {
  switch (controller) {
    case VehicleController::User: return "User";
    case VehicleController::AI: return "AI";
    case VehicleController::Empty: break;
  }
  return "Empty";
}

}  // namespace tolvar
