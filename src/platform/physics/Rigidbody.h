#pragma once
// A simulated body made of the colliders on its object and its children (those without a body of
// their own). Forces added at any time accumulate until the next physics step and are cleared after
// it. Drag is a per-step damping: v *= 1 / (1 + drag * step). Writing the object's transform moves
// the body: a dynamic body is teleported (keeping its velocity), a kinematic body is moved there
// during the next step (pushing what it meets).
#include "platform/base/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace eng {

namespace detail {
struct RigidState;
struct PhysicsWorldImpl;
}  // namespace detail

class PhysicsWorld;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Mass from the colliders' total volume.
  void SetDensity(float density);
  float drag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool on);
  int constraints() const { return constraints_; }
  void SetConstraints(int constraints);  // RigidbodyConstraints bits
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
  bool continuous() const { return continuous_; }
  void SetContinuous(bool on);

  // Centre of mass in the object's local space. Set by hand it stays; ResetCenterOfMass goes back to
  // the colliders' volume-weighted centre.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vector3 w);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);

  // Kinematic bodies: move there during the next step (same as writing the transform).
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // The pose to draw at `alpha` in [0, 1] between the last two steps (the current pose without
  // interpolation). Teleports reset it.
  void GetInterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::PhysicsWorldImpl;
  friend void RegisterPhysicsTypes(TypeRegistry&);
  void Changed();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = 0;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  bool continuous_ = false;
  bool automaticCenterOfMass_ = true;
  Vector3 centerOfMass_;

  // Accumulated until the next step.
  Vector3 force_, acceleration_, impulse_, velocityChange_;
  Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
  // Velocities set before the body exists in the world.
  Vector3 pendingVelocity_, pendingAngularVelocity_;
  bool hasPendingVelocity_ = false, hasPendingAngularVelocity_ = false;

  Vector3 previousPosition_, currentPosition_;
  Quaternion previousRotation_, currentRotation_;

  detail::RigidState* state_ = nullptr;  // owned by the physics world
};

}  // namespace eng
