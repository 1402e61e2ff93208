#pragma once
// The engine and tyre sound of the car the player drives: an idle loop that fades out as the car
// gathers speed, an engine loop whose pitch follows the revs of a five-gear box that shifts up only
// under throttle, and a tyre squeal while drifting. All three play in the looping set "CarAudio" on the
// car itself; a sound that could not be started is simply left out.
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/cars/CarData.h"

namespace tolvar {

class Car;

class CarSound : public eng::Component {
 public:
  eng::Handle<Car> car;  // whose carData is read every frame
  eng::Handle<VehicleInputController> controller;
  bool drift = false;
  eng::Handle<eng::AudioSource> idleSound;
  eng::Handle<eng::AudioSource> drivingSound;
  eng::Handle<eng::AudioSource> driftSound;
  float currentVolume = 1;
  float currentGear = 1;  // 1..5
  float gearSwitch = 0.2f;
  float rpm = 0;

  // Starts the three loops of the sound named by the "CarSoundSettings" entry of the car's soundSet.
  void Initialize(Car& owner, VehicleInputController& driver);
  // One gear up (at most 5) under throttle once the speed share passes the gear's top, one down (at
  // least 1) once it falls below the gear under it.
  void ShiftGear();
  // The gear after a shift from `gear` at that share of the top speed.
  static float NextGear(float gear, float speedShare, bool throttle);
  // Stops the loops and removes the component.
  void Destroy();

 protected:
  void Update() override;

 private:
  const CarData* Data() const;
  bool throttle() const;
  // The volumes the sound set gave each loop (the player's effects volume included).
  float idleVolume_ = 1, drivingVolume_ = 1, driftVolume_ = 1;
};

}  // namespace tolvar
