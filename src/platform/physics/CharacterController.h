#pragma once
// An upright capsule moved by hand: Move(offset) collides and slides along what it meets, climbs
// steps up to stepOffset, does not walk up slopes steeper than slopeLimit, and returns the sides it
// touched. Each contact during a move reaches the object's PhysicsListener components through
// OnControllerColliderHit before Move returns. Dynamic bodies collide with it as with a kinematic
// body; it enters trigger volumes and is found by queries like any collider. It never turns.
#include <vector>

#include "platform/physics/Collider.h"

namespace eng {

class CharacterController : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }  // end to end, never less than the diameter
  void SetHeight(float height);
  float slopeLimit() const { return slopeLimit_; }  // degrees
  void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float offset) { stepOffset_ = offset < 0 ? 0 : offset; }
  // Gap kept between the capsule and what it touches.
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float width) { skinWidth_ = width < 0.001f ? 0.001f : width; }

  // Returns CollisionFlags bits (sides 1, above 2, below 4).
  int Move(Vector3 offset);
  bool isGrounded() const { return (lastFlags_ & kCollidedBelow) != 0; }
  int collisionFlags() const { return lastFlags_; }
  // Distance actually moved by the last Move divided by the frame time it happened in.
  Vector3 velocity() const { return velocity_; }
  // The contacts of the last Move, in the order they happened.
  const std::vector<ControllerColliderHit>& lastContacts() const { return contacts_; }

  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  int lastFlags_ = 0;
  Vector3 velocity_;
  std::vector<ControllerColliderHit> contacts_;
};

}  // namespace eng
