#pragma once
// Placement of a scene object: parent, ordered children (sibling order), local position, rotation and
// scale, and the world placement derived from them (cached, recomputed when an ancestor changes).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local placement (relative to the parent).
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // World placement.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  // Product of the scales up the hierarchy (exact without rotated non-uniform scale).
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  // Turns the object so its forward looks along `direction` (ignored when zero).
  void SetForward(Vector3 direction);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  // Rotation only (no scale).
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  // Rotation and scale.
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 offset, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // Re-parents; with worldPositionStays the world placement is kept, otherwise the local values are.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  void DetachChildren();
  // Direct child by name, or a path of names separated by "/" ("Mission3/Units").
  Transform* Find(std::string_view nameOrPath) const;

  // Increases whenever the world placement of this transform may have changed (its own write or an
  // ancestor's). Physics and drawing compare it to notice moves made by game code.
  uint64_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void AttachTo(Transform* newParent, int siblingIndex);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  mutable Matrix4x4 world_;
  mutable bool worldDirty_ = true;
  uint64_t version_ = 1;
};

}  // namespace eng
