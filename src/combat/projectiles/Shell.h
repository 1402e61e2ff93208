#pragma once
// Ballistic projectiles with a body of their own. A shell is lobbed at 45 degrees to land near its
// target (within 12 units), or falls when it has none; a bomb gets one push along its flight axis and
// falls. Both face where they move, explode on whatever their ray meets along the last frame's travel,
// leave their flickering trail to fade, and are destroyed when they end (or go back to the pool of
// their prefab, when they came from one).
#include "combat/projectiles/Projectile.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
}

namespace tolvar {

class Shell : public Projectile {
 public:
  eng::Vector3 previousPosition;
  eng::Handle<eng::GameObject> trail;
  bool trailActive = false;

  void InitializeSpecific() override;
  void Destroy() override;

  // The launch velocity of a 45-degree lob from `from` that lands at `to`, under gravity of that size.
  static eng::Vector3 LobVelocity(eng::Vector3 from, eng::Vector3 to, float gravity);

 protected:
  void Update() override;
  void PhysicsStep() override;
  // Sets the body going.
  virtual void Launch(eng::Rigidbody& body);

 private:
  eng::Handle<eng::Rigidbody> body_;
};

class Bomb : public Shell {
 protected:
  void Launch(eng::Rigidbody& body) override;
};

}  // namespace tolvar
