#pragma once
// Value types shared by the physics components and queries. None of them exposes the physics library.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace eng {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// How an added force changes the velocity in the next physics step (mass m, step dt):
// Force: F / m * dt; Acceleration: a * dt; Impulse: J / m; VelocityChange: v.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// Sides of a character controller touched during its last move.
enum CollisionFlags : int {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

// Axes a rigid body may not move along or turn about; combine the bits.
enum RigidbodyConstraints : int {
  kConstraintNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Drawing only: the renderer may show a body between its last two simulated poses.
enum class RigidbodyInterpolation { None, Interpolate };

// How two materials' friction or bounciness combine; when the two differ, the later in this list wins.
enum class PhysicsCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicsCombine frictionCombine = PhysicsCombine::Average;
  PhysicsCombine bounceCombine = PhysicsCombine::Average;
};

// A ray from `origin` along `direction` (any length but zero), at most `maxDistance` long.
struct RayQuery {
  Vector3 origin;
  Vector3 direction;
  float maxDistance = kInfiniteDistance;
  uint32_t layerMask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
};

// A sphere moved from `origin` along `direction`, at most `maxDistance` far.
struct SphereSweep {
  Vector3 origin;
  float radius = 0.5f;
  Vector3 direction;
  float maxDistance = kInfiniteDistance;
  uint32_t layerMask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
};

// A capsule between the centres of its end spheres, moved along `direction`.
struct CapsuleSweep {
  Vector3 point1;
  Vector3 point2;
  float radius = 0.5f;
  Vector3 direction;
  float maxDistance = kInfiniteDistance;
  uint32_t layerMask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
};

// The colliders touching or inside a sphere.
struct SphereOverlap {
  Vector3 center;
  float radius = 0.5f;
  uint32_t layerMask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;  // the body the collider belongs to, if any
  int subIndex = -1;            // box of a StaticBoxSet, triangle of a triangle mesh, else -1

  Collider* GetCollider() const;
  GameObject* gameObject() const;
  Transform* transform() const;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;        // from the other collider toward this one
  float separation = 0;  // negative while penetrating
};

// A contact between two colliders, as seen from one of them ("this"); "other" is the collider it touched.
struct Collision {
  Handle<Collider> thisCollider;
  Handle<Collider> collider;    // the other collider
  Handle<Rigidbody> rigidbody;  // the other collider's body, if any
  // This body's velocity minus the other's, both as they were before the step's solver ran.
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  GameObject* gameObject() const;  // the other collider's object
  Transform* transform() const;
};

// One contact found while a character controller moved.
struct ControllerColliderHit {
  Handle<CharacterController> controller;
  Handle<Collider> collider;
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;  // direction of the part of the move that was blocked
  float moveLength = 0;   // length of that part

  GameObject* gameObject() const;  // the touched collider's object
  Transform* transform() const;
};

}  // namespace eng
