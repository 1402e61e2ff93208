/*
 * Turns the settings of each collider kind into a plain shape description, a volume and world
 * bounds, and keeps the physics world told of changes. Enabling a collider adds it to the world
 * and disabling or destroying it takes it out; in between, slot_ is its link to the world's data.
 * Setters store the new value and then call Refresh, which reaches the world only while that slot
 * exists. Describe gives sizes before scale, whereas Volume applies the object's scale itself, so
 * the two must agree on how scale acts on a shape.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// Drops the sign of a mirrored object's scale, so that lengths and volumes worked out from it do
// not turn negative.
Vector3 AbsScale(const Transform& t) {
  Vector3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

// The slot is the world's record of this collider, so one still held here has to be removed before
// the object it refers to is gone. The world may already have left the engine, hence the lookup.
Collider::~Collider() {
  if (slot_) {
    if (auto* w = engine().GetSystem<PhysicsWorld>()) w->impl().RemoveCollider(*this);
  }
}

void Collider::OnEnable() { EnablePhysics(engine()).impl().AddCollider(*this); }

void Collider::OnDisable() {
  if (auto* w = engine().GetSystem<PhysicsWorld>()) w->impl().RemoveCollider(*this);
}

void Collider::Refresh() {
  // Without a slot the collider is not in the world, and the changed field just stays stored in
  // the component.
  if (!slot_) return;
  if (auto* w = engine().GetSystem<PhysicsWorld>()) w->impl().ColliderChanged(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  Refresh();
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  Refresh();
}

void Collider::SetMaterial(std::string name) {
  material_ = std::move(name);
  Refresh();
}

// Climbs from this object to the root and takes the first enabled body. A disabled Rigidbody is
// passed over, so the collider can belong to one further up.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

Bounds Collider::bounds() const {
  auto* world = engine().GetSystem<PhysicsWorld>();
  // Outside the world the result is an empty box at the object's position, not at the collider's
  // center.
  if (!slot_ || !world) return {transform().position(), {}};
  detail::PhysicsWorldImpl& impl = world->impl();
  impl.Sync();
  const detail::ColliderSlot& s = *slot_;
  // An inside-out box: the first setMin and setMax below replace both corners whatever the
  // position.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  bool any = false;
  for (const detail::BoxPlace& box : s.boxPlaces) {
    btVector3 a, b;
    box.shape->getAabb(box.pose, a, b);
    lo.setMin(a);
    hi.setMax(b);
    any = true;
  }
  if (s.shape) {
    s.shape->getAabb(impl.SlotPose(s), lo, hi);
    any = true;
  }
  if (!any) return {transform().position(), {}};
  return Bounds::FromMinMax(detail::FromBt(lo), detail::FromBt(hi));
}

// ---- primitives -----------------------------------------------------------------------------------

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  Refresh();
}

float BoxCollider::Volume() const {
  Vector3 s = Vector3::Scale(size_, AbsScale(transform()));
  return std::fabs(s.x * s.y * s.z);
}

// The half extents leave out the object's scale, and a negative size describes the same box as a
// positive one.
ColliderShape BoxCollider::Describe() const {
  ColliderShape d;
  d.type = ColliderShape::Type::Box;
  d.center = center_;
  d.halfExtents = {std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f};
  return d;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  Refresh();
}

float SphereCollider::Volume() const {
  Vector3 s = AbsScale(transform());
  // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1, 3,
  // 2) gives 1.5.
  float r = radius_ * std::max({s.x, s.y, s.z});
  return 4.0f / 3.0f * kPi * r * r * r;
}

ColliderShape SphereCollider::Describe() const {
  ColliderShape d;
  d.type = ColliderShape::Type::Sphere;
  d.center = center_;
  d.radius = std::fabs(radius_);
  return d;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  Refresh();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  Refresh();
}
void CapsuleCollider::SetDirection(int axis) {
  // Keeps the axis within 0 to 2, since Volume uses it as an index into the scale.
  direction_ = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
  Refresh();
}

float CapsuleCollider::Volume() const {
  Vector3 s = AbsScale(transform());
  int a = direction_;
  // The two axes across the capsule set its radius; for direction 1 they are 2 and 0. The height
  // below is held to at least the diameter, so the cylinder part, h - 2r, cannot go negative and a
  // short capsule counts as a sphere.
  float r = std::fabs(radius_) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  float h = std::max(std::fabs(height_) * s[a], 2 * r);
  return kPi * r * r * (h - 2 * r) + 4.0f / 3.0f * kPi * r * r * r;
}

ColliderShape CapsuleCollider::Describe() const {
  ColliderShape d;
  d.type = ColliderShape::Type::Capsule;
  d.center = center_;
  d.radius = std::fabs(radius_);
  d.height = std::fabs(height_);
  d.axis = direction_;
  return d;
}

// ---- meshes ---------------------------------------------------------------------------------------

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  Refresh();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  Refresh();
}

float MeshCollider::Volume() const {
  if (vertices_.size() < 4) return 0;
  // A non-convex mesh has a volume only under a body, where it is measured by its convex hull.
  if (!convex_ && !attachedRigidbody()) return 0;
  Vector3 s = transform().lossyScale();
  std::vector<btScalar> coords;
  coords.reserve(vertices_.size() * 3);
  for (Vector3 v : vertices_) {
    coords.push_back(v.x * s.x);
    coords.push_back(v.y * s.y);
    coords.push_back(v.z * s.z);
  }
  btConvexHullComputer hull;
  hull.compute(coords.data(), sizeof(btScalar) * 3, static_cast<int>(vertices_.size()), 0, 0);
  if (hull.vertices.size() < 4) return 0;
  // Sum of tetrahedra from the first vertex to every face's fan.
  btVector3 origin = hull.vertices[0];
  double volume = 0;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    btVector3 a = hull.vertices[first->getSourceVertex()];
    const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
    btVector3 b = hull.vertices[e->getSourceVertex()];
    // Fans the face out from corner a: a face a, b, c, d gives the triangles a-b-c and a-c-d. The
    // walk ends on returning to the first edge.
    for (e = e->getNextEdgeOfFace(); e != first; e = e->getNextEdgeOfFace()) {
      btVector3 c = hull.vertices[e->getSourceVertex()];
      volume += (a - origin).dot((b - origin).cross(c - origin)) / 6.0;
      b = c;
    }
  }
  // The sign of the sum depends only on which way round the faces run.
  return static_cast<float>(std::fabs(volume));
}

ColliderShape MeshCollider::Describe() const {
  ColliderShape d;
  d.type = convex_ ? ColliderShape::Type::ConvexHull : ColliderShape::Type::TriangleMesh;
  // These point at the collider's own vectors, not at copies, so the description must not outlive
  // the collider.
  d.vertices = &vertices_;
  d.triangles = &triangles_;
  return d;
}

// ---- box sets -------------------------------------------------------------------------------------

void StaticBoxSet::SetBoxes(std::vector<Vector3> centers, std::vector<Vector3> sizes, std::vector<Vector3> rotations) {
  centers_ = std::move(centers);
  sizes_ = std::move(sizes);
  rotations_ = std::move(rotations);
  Refresh();
}

void StaticBoxSet::SetGroupSize(float size) {
  groupSize_ = size;
  Refresh();
}

Bounds StaticBoxSet::BoxBounds(int index) const {
  auto* world = engine().GetSystem<PhysicsWorld>();
  if (!slot_ || !world) return {transform().position(), {}};
  world->impl().Sync();
  // The index counts the boxes placed in the world's slot, and one out of range gives the same
  // empty box as a collider outside the world.
  if (index < 0 || index >= static_cast<int>(slot_->boxPlaces.size())) return {transform().position(), {}};
  const detail::BoxPlace& box = slot_->boxPlaces[index];
  btVector3 lo, hi;
  box.shape->getAabb(box.pose, lo, hi);
  return Bounds::FromMinMax(detail::FromBt(lo), detail::FromBt(hi));
}

float StaticBoxSet::Volume() const {
  Vector3 s = AbsScale(transform());
  float v = 0;
  // Box rotations do not enter into it, and space shared by overlapping boxes is counted once for
  // each of them.
  for (Vector3 size : sizes_) v += std::fabs(size.x * size.y * size.z) * s.x * s.y * s.z;
  return v;
}

ColliderShape StaticBoxSet::Describe() const {
  ColliderShape d;
  // Only the type is filled in, as ColliderShape has no field for a list of boxes.
  d.type = ColliderShape::Type::BoxSet;
  return d;
}

}  // namespace eng
