#pragma once
// The primitive and mesh colliders.
#include <vector>

#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);
  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  Vector3 size_ = Vector3::One();
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included; never less than the diameter.
  float height() const { return height_; }
  void SetHeight(float height);
  // Axis the capsule runs along: 0 X, 1 Y, 2 Z.
  int direction() const { return direction_; }
  void SetDirection(int axis);
  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A convex hull of the vertices (simplified when large; the only kind a moving body can use), or,
// when not convex, a static triangle mesh.
class MeshCollider : public Collider {
 public:
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles = {});
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  bool convex_ = false;
};

}  // namespace eng
