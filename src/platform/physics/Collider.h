#pragma once
// Base of every collider component. A collider on an object with a Rigidbody (on itself or an
// ancestor, the nearest one) is part of that body's compound shape; one without is a static body.
// Triggers report overlaps instead of colliding. Disabling the component or deactivating its object
// takes it out of the world.
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace eng {

namespace detail {
struct ColliderSlot;
struct PhysicsWorldImpl;
}  // namespace detail

class Rigidbody;
class PhysicsWorld;

// What a collider looks like, in its object's local space before scale.
struct ColliderShape {
  enum class Type { Box, Sphere, Capsule, ConvexHull, TriangleMesh, BoxSet };
  Type type = Type::Box;
  Vector3 center;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};
  float radius = 0.5f;
  float height = 2.0f;  // capsule: end to end
  int axis = 1;         // capsule: 0 X, 1 Y, 2 Z
  const std::vector<Vector3>* vertices = nullptr;
  const std::vector<int>* triangles = nullptr;
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  // A material registered with the physics world, or the resource path of a material file; empty for
  // the default material.
  const std::string& material() const { return material_; }
  void SetMaterial(std::string name);

  // World axis-aligned bounds of the collider.
  Bounds bounds() const;
  // The body this collider belongs to (nearest enabled Rigidbody on this object or an ancestor).
  Rigidbody* attachedRigidbody() const;
  // Volume with the object's scale, for mass from density (0 for triangle meshes).
  virtual float Volume() const = 0;
  virtual ColliderShape Describe() const = 0;

  // Re-reads the fields after they were changed by name (scene tools, data fillers).
  void Refresh();

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;

  template <class T>
  static void DescribeBase(ClassBuilder<T>& b) {
    b.Field("isTrigger", &T::isTrigger_).Field("center", &T::center_).Field("material", &T::material_);
  }

  bool isTrigger_ = false;
  Vector3 center_;
  std::string material_;
  detail::ColliderSlot* slot_ = nullptr;  // owned by the physics world while the collider is in it

 private:
  friend struct detail::PhysicsWorldImpl;
};

}  // namespace eng
