#pragma once
// On figure templates that carry a physical ragdoll. Limp: every rigid body below the object moves
// freely, every collider below it except the capsule character collider is solid, and the animation
// stops; animated: bodies kinematic, those colliders triggers (so shots and aim rays pass the limbs),
// animation running. A new ragdoll starts animated.
#include "platform/scene/Component.h"

namespace tolvar {

class EnemyRagdoll : public eng::Component {
 public:
  void SetRagdoll(bool state);

 protected:
  void OnCreate() override { SetRagdoll(false); }
};

}  // namespace tolvar
