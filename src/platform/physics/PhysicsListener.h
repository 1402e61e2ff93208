#pragma once
// Mix-in for components that want physics events. A component derives from both Component and
// PhysicsListener and overrides the hooks it needs; the physics world finds listeners among the
// components of the objects involved. Events of a step arrive after the step, in this order: trigger
// enter, stay, exit, then collision enter, stay, exit. A listener destroyed (or whose object was
// deactivated) by an earlier callback gets no further events.
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class PhysicsListener {
 public:
  virtual ~PhysicsListener() = default;
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
  // During CharacterController::Move, once per contact, to the components of the moving object.
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }
};

}  // namespace eng
