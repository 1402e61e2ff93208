#pragma once
// The flying object of one shot. Initialize puts it in front of the launch point facing along the
// flight (its local up axis points along the flight); every frame it casts a ray over the distance it
// is about to travel, hands a hit to the damage dispatch and goes back to its pool, or moves on and
// loses strength with its remaining life. The first ray starts at the launch point, so that nothing
// between the muzzle and where the object starts is flown through; it passes the shooter's own
// colliders. Destroy ends the flight once: a projectile's update returns as soon as it has called it.
#include <cstdint>
#include <optional>

#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/base/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Projectile : public eng::Component {
 public:
  ProjectileData projectileData;
  HitData hitData;
  uint32_t layerMask;  // what the flight ray stops at
  eng::RaycastHit rayCastHit;
  eng::Ray ray;

  Projectile();

  void Initialize(const ProjectileData& data);
  virtual void InitializeSpecific() {}
  // Stops the projectile's sound and hands the object back to its pool (once; later calls do nothing).
  virtual void Destroy();
  // Destroy has been called: the flight is over.
  bool finished() const { return finished_; }

 protected:
  // The bullet's flight (the default for every projectile).
  void Update() override;
  void OnDestroy() override;

  // Casts this frame's flight ray, `length` long from the object along the flight (on the first frame
  // from the launch point, over the launch offset too); on a hit fills rayCastHit and returns true.
  bool CastFlightRay(float length);
  // position, lifePercentage and strength from the remaining life, then one frame less of it; true
  // (after Destroy) when the life has run out.
  bool UpdateLife(float deltaTime);
  // Ends the flight's entry in the flying count (once).
  void EndFlight();
  static bool Paused();

  bool finished_ = false;
  bool firstRay_ = true;

 private:
  uint32_t flightToken_ = 0;
};

// The plain bullet: the flight of Projectile, nothing more.
class DefaultBullet : public Projectile {};

}  // namespace tolvar
