#pragma once
// The movement integrator of every walking figure. It sits beside the object's CharacterController
// and, each update, turns the desired direction (inputMoveDirection) and the jump button (inputJump)
// into a velocity: acceleration towards the desired speed, gravity with a fall-speed cap, jumps that go
// higher while the button is held, sliding down ground too steep to walk, and the carrying effect of
// moving (and turning) platforms. It then moves the collider and derives the real velocity and the
// grounded state from where the collider ended up.
//
// The update runs in the physics step when useFixedUpdate is set, otherwise every frame; platform
// tracking always runs in the physics step. Messages to the object's components: "OnJump" (take-off),
// "OnLand" (touch-down), "OnFall" (walked off an edge), "OnExternalVelocity" (after SetVelocity).
#include "combat/motor/CharacterMotorRecords.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace eng {
class TypeRegistry;
}

namespace tolvar {

class CharacterMotor : public eng::Component, public eng::PhysicsListener {
 public:
  bool canControl = true;           // false: input ignored and no air control
  bool useFixedUpdate = true;       // update in the physics step (true) or every frame (false)
  eng::Vector3 inputMoveDirection;  // world space, set by the owner each step
  bool inputJump = false;           // jump button held, set by the owner each frame
  CharacterMotorMovement movement;
  CharacterMotorJumping jumping;
  CharacterMotorMovingPlatform movingPlatform;
  CharacterMotorSliding sliding;
  bool grounded = true;
  eng::Vector3 groundNormal;      // of the ground touched in the last move, zero if none
  eng::Vector3 lastGroundNormal;  // groundNormal of the move before
  eng::Handle<eng::CharacterController> controller;

  eng::Transform& tr() const { return transform(); }

  void SetControllable(bool controllable) { canControl = controllable; }
  // Launches the figure: airborne with this velocity and nothing inherited from a platform.
  void SetVelocity(eng::Vector3 velocity);

  bool IsJumping() const { return jumping.jumping; }
  bool IsSliding() const { return grounded && sliding.enabled && TooSteep(); }
  bool IsTouchingCeiling() const { return (movement.collisionFlags & eng::kCollidedAbove) != 0; }
  bool IsGrounded() const { return grounded; }
  eng::Vector3 GetDirection() const { return inputMoveDirection; }
  bool TooSteep() const;
  bool IsGroundedTest() const { return groundNormal.y > 0.01f; }
  float GetMaxAcceleration(bool onGround) const {
    return onGround ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
  }
  float CalculateJumpVerticalSpeed(float targetJumpHeight) const;
  // Top speed along a direction in the figure's local space: an ellipse with the sideways speed on x
  // and the forward or backward speed on z. Zero for a zero or purely vertical direction.
  float MaxSpeedInDirection(eng::Vector3 desiredMovementDirection) const;

  void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;

 protected:
  void OnCreate() override;
  void PhysicsStep() override;
  void Update() override;
  void OnCloned(const eng::Component& original) override;

 private:
  friend void RegisterMotorTypes(eng::TypeRegistry&);
  void TrackPlatform();
  void UpdateFunction();
  eng::Vector3 ApplyInputVelocityChange(eng::Vector3 velocity);
  eng::Vector3 ApplyGravityAndJumping(eng::Vector3 velocity);
  eng::Vector3 GetDesiredHorizontalVelocity() const;
  bool MoveWithPlatform() const;
  eng::CharacterController* Controller();
  eng::Routine SubtractNewPlatformVelocity();
  float Now() const;

  bool warnedNoController_ = false;
};

// Registers CharacterMotor, its records and MovementTransferOnJump with their field tables.
void RegisterMotorTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
