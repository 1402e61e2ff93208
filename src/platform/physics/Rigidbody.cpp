/*
 * Connects a body component to the Bullet body that the physics world keeps for it. Enabling adds
 * the component to the world, and disabling or destroying removes it. In between, state_ leads to
 * the live body. Setters either patch that body in place or store the value and call Changed() to
 * tell the world. Velocities set while there is no usable body wait in pending fields, and forces
 * only add up in accumulators here.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Engine.h"

namespace eng {

using detail::FromBt;
using detail::ToBt;

// A null state_ means the world holds nothing for this body. The world is looked up afresh because
// it may already be gone during shutdown.
Rigidbody::~Rigidbody() {
  if (state_) {
    if (auto* w = engine().GetSystem<PhysicsWorld>()) w->impl().RemoveRigidbody(*this);
  }
}

void Rigidbody::OnEnable() { EnablePhysics(engine()).impl().AddRigidbody(*this); }

void Rigidbody::OnDisable() {
  if (auto* w = engine().GetSystem<PhysicsWorld>()) w->impl().RemoveRigidbody(*this);
}

// Before the body is in the world there is nothing to notify, as the fields themselves hold the
// new settings.
void Rigidbody::Changed() {
  if (!state_) return;
  if (auto* w = engine().GetSystem<PhysicsWorld>()) w->impl().RigidbodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  // Written so that zero, negative and NaN masses all become 1e-7, which also keeps the division
  // by the old mass below valid.
  mass = mass > 1e-7f ? mass : 1e-7f;
  if (mass == mass_) return;
  float old = mass_;
  mass_ = mass;
  // The shortcut needs an up-to-date dynamic body. Going from mass 2 to 6 multiplies the inertia
  // by 3, with no need to visit the colliders.
  if (state_ && state_->body && !state_->dirty && !isKinematic_) {
    // Same shape, new mass: the inertia scales with it.
    state_->inertiaLocal *= mass / old;
    btRigidBody* b = state_->rb();
    b->setMassProps(mass, state_->inertiaLocal);
    // Bullet keeps a separate world-space inertia, which setMassProps leaves unchanged.
    b->updateInertiaTensor();
    return;
  }
  Changed();
}

// Counts only active, non-trigger colliders that belong to this body, so children with their own
// body are left out. Density 2 with volumes 3 and 1 gives mass 8. With no volume the mass stays as
// it was.
void Rigidbody::SetDensity(float density) {
  float volume = 0;
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
    if (c->isActiveAndEnabled() && !c->isTrigger() && c->attachedRigidbody() == this) volume += c->Volume();
  }
  if (volume > 0) SetMass(density * volume);
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  Changed();
}

void Rigidbody::SetKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  Changed();
}

void Rigidbody::SetConstraints(int constraints) {
  if (constraints == constraints_) return;
  constraints_ = constraints;
  if (state_ && state_->body && !state_->dirty) {
    int c = constraints;
    btRigidBody* b = state_->rb();
    // A factor of 0 stops Bullet from changing motion along that axis, and 1 leaves it free.
    b->setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    b->setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    // The factors do not remove speed the body already has, so it is masked here: (3, 4, 0) with Y
    // frozen becomes (3, 0, 0).
    b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
    b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    return;
  }
  Changed();
}

void Rigidbody::SetContinuous(bool on) {
  if (on == continuous_) return;
  continuous_ = on;
  Changed();
}

Vector3 Rigidbody::centerOfMass() const { return state_ && !state_->dirty ? state_->centerOfMass : centerOfMass_; }

void Rigidbody::SetCenterOfMass(Vector3 local) {
  centerOfMass_ = local;
  automaticCenterOfMass_ = false;
  Changed();
}

void Rigidbody::ResetCenterOfMass() {
  automaticCenterOfMass_ = true;
  Changed();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * centerOfMass();
}

// A pending value wins over the live body, so a caller reads back what it has just set even before
// the world has taken it over.
Vector3 Rigidbody::velocity() const {
  if (hasPendingVelocity_ || !state_ || !state_->body) return pendingVelocity_;
  return FromBt(state_->rb()->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (state_ && state_->body && !state_->dirty) {
    btRigidBody* b = state_->rb();
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // Setting zero does not wake a sleeping body; any other value must, or the body would not
    // move.
    if (v != Vector3{}) b->activate(true);
    return;
  }
  pendingVelocity_ = v;
  hasPendingVelocity_ = true;
}

Vector3 Rigidbody::angularVelocity() const {
  if (hasPendingAngularVelocity_ || !state_ || !state_->body) return pendingAngularVelocity_;
  return FromBt(state_->rb()->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (state_ && state_->body && !state_->dirty) {
    btRigidBody* b = state_->rb();
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (w != Vector3{}) b->activate(true);
    return;
  }
  pendingAngularVelocity_ = w;
  hasPendingAngularVelocity_ = true;
}

// Adds the spin's share at that point: turning at (0, 2, 0), a point 1 along X from the centre of
// mass gains (0, 0, -2).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// Each mode has its own sum, since mass and step length matter differently to each. Nothing
// reaches the Bullet body in this call.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(transform().rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(transform().rotation() * torque, mode); }

// The lever arm runs from the centre of mass: a force (0, 0, 10) applied 2 along X from it adds
// torque (0, -20, 0). A force through the centre adds none.
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
  AddForce(force, mode);
  AddTorque(Vector3::Cross(worldPosition - worldCenterOfMass(), force), mode);
}

void Rigidbody::MovePosition(Vector3 position) { transform().SetPosition(position); }

void Rigidbody::MoveRotation(Quaternion rotation) { transform().SetRotation(rotation); }

bool Rigidbody::IsSleeping() const {
  return state_ && state_->body && state_->rb()->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (state_ && state_->body) state_->rb()->activate(true);
}

// Velocities are cleared first so that the body does not resume its old motion when something
// wakes it.
void Rigidbody::Sleep() {
  if (!state_ || !state_->body || isKinematic_) return;
  btRigidBody* b = state_->rb();
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

// Every mode except None blends alike: with x at 2 then 4, alpha 0.25 gives 2.5. Without a state
// there are no step poses to blend, so the transform is used.
void Rigidbody::GetInterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const {
  if (interpolation_ == RigidbodyInterpolation::None || !state_) {
    position = transform().position();
    rotation = transform().rotation();
    return;
  }
  position = Vector3::Lerp(previousPosition_, currentPosition_, alpha);
  rotation = Quaternion::Slerp(previousRotation_, currentRotation_, alpha);
}

}  // namespace eng
