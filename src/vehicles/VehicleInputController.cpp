/*
 * Asks the engine to remove the driver component, unless it is already destroyed.
 */
#include "vehicles/VehicleInputController.h"

#include "platform/scene/Engine.h"

namespace tolvar {

void VehicleInputController::Destroy() {
  if (!destroyed()) engine().Destroy(*this);
}

}  // namespace tolvar
