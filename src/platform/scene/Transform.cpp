/*
 * Stores placement as local values and derives world values on demand. Every setter ends in
 * MarkDirty, which flags the subtree and raises versions, and localToWorldMatrix rebuilds a
 * flagged matrix when it is next read. World setters convert into the parent's space and store
 * local values. Links between parent and child change only in AttachTo, while SetParent adds the
 * bookkeeping around it: root lists, kept world placement and invalidation.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace eng {

void Transform::MarkDirty() {
  ++version_;
  // The version rises even when the matrix is already stale. A stale node with children still
  // recurses, because each descendant's version must grow too; only a stale leaf can stop here.
  if (worldDirty_ && children_.empty()) return;
  worldDirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q.Normalized();
  MarkDirty();
}

// Recurses upwards only as far as the first clean ancestor. This relies on MarkDirty reaching all
// descendants: a clean matrix implies that nothing above it has changed.
const Matrix4x4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return localToWorldMatrix().GetPosition();
}

// Multiplies the local rotations up the chain, parent on the left, instead of extracting them from
// the matrix, so scale has no influence.
Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(p->localScale_, s);
  return s;
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so the local one is the parent's inverse * world.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).Normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.Normalized();
  }
  // One call after both writes, so the version rises once and the subtree is walked once.
  MarkDirty();
}

void Transform::SetForward(Vector3 direction) {
  if (direction.SqrMagnitude() < kEpsilon * kEpsilon) return;
  SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

void Transform::Translate(Vector3 offset, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Turning 180 degrees about the up axis around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0): the
  // offset (2, 0, 0) becomes (-2, 0, 0).
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // Squared length, so targets closer than 1e-6 units are ignored: they give no usable direction.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    Scene* scene = owner_->scene();
    if (!scene) return 0;
    auto& roots = scene->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  // Needs no check for a missing entry, since AttachTo keeps every child in its parent's list.
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
  if (!list) return;  // root order is the scene's business
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // Clamped after the removal, so the index is the final position: moving A to 2 in A, B, C gives
  // B, C, A. SetAsLastSibling passes 3 there, which becomes 2.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Only relinks; a negative or too large index appends. The caller must update the root list and
// call MarkDirty.
void Transform::AttachTo(Transform* newParent, int siblingIndex) {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (newParent) {
    auto& siblings = newParent->children_;
    if (siblingIndex < 0 || siblingIndex > static_cast<int>(siblings.size())) {
      siblings.push_back(this);
    } else {
      siblings.insert(siblings.begin() + siblingIndex, this);
    }
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // Read before relinking, as afterwards these would be computed through the new parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasRoot = parent_ == nullptr;
  Engine& engine = owner_->engine();
  if (wasRoot) engine.RemoveRoot(*owner_);
  AttachTo(newParent, -1);
  if (!newParent) engine.AddRoot(*owner_);
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(worldPos);
      localRotation_ = (Quaternion::Inverse(newParent->rotation()) * worldRot).Normalized();
      Vector3 ps = newParent->lossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3. An axis the parent flattens to 0
      // gets 0, avoiding a division by zero.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed even when the local values are kept: the cached matrix still reflects the former
  // parent.
  MarkDirty();
  engine.RefreshActivity(*owner_);
}

// Ends because each SetParent call removes the child from `children_`; taking the last one avoids
// shifting the rest.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Each path part takes the first child of that name that is not destroyed, without backtracking.
// With two children named "A", "A/B" searches only the first, even if just the second has a "B".
Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* current = this;
  size_t start = 0;
  while (current) {
    size_t slash = nameOrPath.find('/', start);
    std::string_view part =
        nameOrPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (!c->owner_->destroyed() && c->owner_->name() == part) {
        next = c;
        break;
      }
    }
    if (!next || slash == std::string_view::npos) return next;
    current = next;
    start = slash + 1;
  }
  return nullptr;
}

}  // namespace eng
