/*
 * Switches a figure between physics-driven and animation-driven by setting its bodies, colliders
 * and animators together.
 */
#include "combat/characters/EnemyRagdoll.h"

#include "platform/animation/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

void EnemyRagdoll::SetRagdoll(bool state) {
  eng::GameObject& go = gameObject();
  for (eng::Rigidbody* body : go.GetComponentsInChildren<eng::Rigidbody>(true)) body->SetKinematic(!state);
  for (eng::Collider* collider : go.GetComponentsInChildren<eng::Collider>(true)) {
    // The character controller is itself a Collider, so it appears in this list; as a trigger, the
    // capsule would stop being solid.
    if (dynamic_cast<eng::CharacterController*>(collider)) continue;
    collider->SetTrigger(!state);
  }
  for (eng::Animator* animator : go.GetComponentsInChildren<eng::Animator>(true)) animator->SetEnabled(!state);
}

}  // namespace tolvar
