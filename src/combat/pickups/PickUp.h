#pragma once
// A collectable in the world: it turns to face the camera, falls into place when it was dropped from
// above, and is collected when the player (or the vehicle the player drives) comes within reach, or
// after the magnet has drawn it in for a second; then the manager applies its reward. It goes away
// unseen once its lifetime is over.
#include <string>

#include "combat/pickups/PickUpData.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace tolvar {

class PickUp : public eng::Component {
 public:
  static constexpr float kMagnetRange = 50;
  static constexpr float kMaxFallSpeed = 20;
  static constexpr float kGroundRay = 200;
  static constexpr uint32_t kGroundMask = 24577;  // Default, Buildings, Destructibles

  bool pickUpActive = false;
  std::string pickUp = "None";  // the kind: the prefab's name after "PickUp"
  PickUpData pickUpData;
  float deltaTime = 0;
  float radius = 0;          // collection reach
  float targetDistance = 0;  // the player's distance this frame
  bool fallingPickup = false;
  eng::Vector3 targetPosition;  // where a falling pick-up lands
  float gravity = 0;            // current fall speed
  float magnetProgression = 0;  // 0..1

  // Places it: on the ground below `position`, or (falling) at `position` with its landing point on
  // the ground below. `bounds` are the model's bounds as loaded, before it was placed.
  void Initialize(const PickUpData& data, eng::Vector3 position, bool falling, const eng::Bounds& bounds);
  // Shows the collection effect when asked to and the data names one, takes it off the manager's
  // list and destroys it. A second call does nothing.
  void DestroyPickup(bool effect);

 protected:
  void Update() override;

 private:
  void Animate();
  float age_ = 0;
};

}  // namespace tolvar
