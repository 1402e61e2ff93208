#pragma once
// The smoke, then fire, of a badly damaged vehicle. It starts smoking when added (at 10 hit points or
// less); at 5 or less it catches fire, and a burning vehicle loses 1 hit point a second (a tenth of
// that while someone drives it) until it is destroyed. The effects sit on the model's "<model>Smoke"
// anchor, or on the model, or on the root when the vehicle has neither.
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "vehicles/VehicleData.h"

namespace eng {
class AudioSource;
}

namespace tolvar {

class Vehicle;

class VehicleDamageEffect : public eng::Component {
 public:
  static constexpr float kSmokeLinger = 2.5f;  // seconds the smoke drifts after the effect stops

  eng::Handle<Vehicle> vehicle;
  eng::Handle<eng::GameObject> referenceObject;
  eng::Handle<eng::GameObject> smoke;
  eng::Handle<eng::GameObject> fire;
  bool onFire = false;
  float damageTimer = 1;
  eng::Handle<eng::AudioSource> fireAudio;

  void Initialize(Vehicle& owner);
  // "Smoke" or "Fire".
  void AddSmokeOrFire(std::string_view type);
  // The smoke fades out, the fire and its sound stop, and the effect goes.
  void Destroy();

 protected:
  void Update() override;
};

// Nudges a freshly placed effect by a hair in its own space on its first frame, then goes.
class ParticleOffset : public eng::Component {
 protected:
  void Update() override;
};

}  // namespace tolvar
