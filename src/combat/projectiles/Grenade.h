#pragma once
// A thrown grenade: a body lobbed from the thrower's hand at what the aim found within its range (or
// at the point the camera looks at, that far out), carried along with the thrower's own speed and
// tumbling. It explodes on the first thing its ray meets along this frame's travel, or when its fuse
// runs out, and goes back to its pool.
#include <cstdint>

#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
}

namespace tolvar {

class Grenade : public eng::Component {
 public:
  ProjectileData projectileData;
  HitData hitData;
  uint32_t layerMask;
  eng::Ray ray;
  float deltaTime = 0;
  float lifeTime = 5;   // fuse, seconds
  float maxRange = 35;  // aim hits further than this are not thrown at

  Grenade();

  void Initialize(const ProjectileData& data, const HitData& aim);
  // The blast at the grenade's position, then back to the pool (once).
  void Explode();
  bool finished() const { return finished_; }

  // The launch velocity that lobs a grenade along the offset to its landing point (steeper than 45
  // degrees when the point lies above).
  static eng::Vector3 ThrowVelocity(eng::Vector3 offset, float gravity);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // The thrower's velocity, handed on to the grenade.
  eng::Vector3 ThrowerVelocity() const;
  void EndFlight();

  eng::Handle<eng::Rigidbody> body_;
  bool finished_ = false;
  uint32_t flightToken_ = 0;
};

}  // namespace tolvar
