#pragma once
// The physics side of Ragdoll, for programs that link the physics layer as well (this header is not
// used by the animation library itself): limp makes every Rigidbody at or below the part dynamic and
// every collider there solid, except the capsule character collider; animated makes the bodies
// kinematic and those colliders triggers. Add once at start-up:
// `engine.AddSystem<PhysicsRagdollSwitch>()`.
#include "platform/animation/Ragdoll.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace eng {

class PhysicsRagdollSwitch : public RagdollSwitch {
 public:
  void SetLimp(GameObject& part, bool limp) override {
    for (Rigidbody* body : part.GetComponentsInChildren<Rigidbody>(true)) body->SetKinematic(!limp);
    for (Collider* collider : part.GetComponentsInChildren<Collider>(true)) {
      if (dynamic_cast<CharacterController*>(collider)) continue;
      collider->SetTrigger(!limp);
    }
  }
};

}  // namespace eng
