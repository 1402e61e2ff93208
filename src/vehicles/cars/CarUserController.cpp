/*
 * Turns the virtual input into the command fields inherited from VehicleInputController, once per
 * unpaused frame. Initialize looks up the Car on the same object and gives it a CarSound, which
 * reads the throttle and drift from this controller; Destroy takes that sound down before the base
 * class finishes the job.
 */
#include "vehicles/cars/CarUserController.h"

#include <cmath>

#include "core/startup/Data.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "vehicles/cars/Car.h"
#include "vehicles/cars/CarSound.h"

namespace tolvar {

using eng::Input;

void CarUserController::Initialize() {
  car = gameObject().GetComponent<Car>();
  if (Car* owner = car.get()) {
    CarSound& sound = gameObject().AddComponent<CarSound>();
    sound.Initialize(*owner, *this);
    owner->carData.sound = &sound;
  }
}

void CarUserController::Update() {
  // While paused the commands keep their last values; they are not zeroed.
  if (!Data::pause) UserInput();
}

void CarUserController::UserInput() {
  horAxis = Input::GetAxis("Horizontal");
  verAxis = Input::GetAxis("Vertical");
  // The pad's triggers drive (right) and reverse (left) beside the stick; the larger command wins.
  const float triggers = Input::GetAxis("Fire1 Joystick Trigger") - Input::GetAxis("Fire2 Joystick Trigger");
  // Stick 0.3 with the left trigger at 0.8 gives -0.8. Both triggers pressed equally cancel out,
  // and on a tie the stick's value stays.
  if (std::fabs(triggers) > std::fabs(verAxis)) verAxis = triggers;
  horAxisAsBool = Input::GetButton("Horizontal") || std::fabs(horAxis) > 0.5f;
  verAxisAsBool = Input::GetButton("Vertical") || std::fabs(verAxis) > 0.5f;
  drift = Input::GetButton("Jump");
  use = Input::GetButtonDown("Use");
  if (use) {
    if (Car* owner = car.get()) owner->ExitVehicle();
  }
}

void CarUserController::Destroy() {
  if (Car* owner = car.get()) {
    if (CarSound* sound = owner->carData.sound.get()) sound->Destroy();
    owner->carData.sound = {};
  }
  VehicleInputController::Destroy();
}

}  // namespace tolvar
