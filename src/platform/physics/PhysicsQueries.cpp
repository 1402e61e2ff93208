// Ray casts, sweeps and overlaps of the physics world. Filtering happens inside the callbacks, so a
// rejected object never hides what lies behind it. Layers are read live from the objects, so a layer
// changed just before a query counts.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace detail {
namespace {

// Finite cap for query lengths. With kInfiniteDistance left as it is, a direction such as (0, 1,
// 0) times infinity would give NaN in x and z, and the segment's end would be useless to Bullet.
constexpr float kFarAway = 1e6f;

// Union of the layer bits of all colliders behind one body: parts on layers 0 and 8 give 0x101. A
// match therefore says that some part may count, not which one. A body without any owner gives 0,
// which no mask matches.
uint32_t LiveLayerBits(const PhysicsBody& b) {
  if (b.rigid) {
    uint32_t bits = 0;
    for (const ColliderSlot* s : b.rigid->parts) bits |= 1u << s->collider->gameObject().layer();
    return bits;
  }
  if (b.boxGroup) {
    uint32_t bits = 0;
    for (const ColliderSlot* s : b.boxGroup->sets) bits |= 1u << s->collider->gameObject().layer();
    return bits;
  }
  if (b.slot) return 1u << b.slot->collider->gameObject().layer();
  return 0;
}

// Filters in two stages. Candidate looks at a whole body before the costly shape test, and Accept
// then looks at the one collider that was hit. Both are needed, since a body can carry colliders
// on different layers.
struct QueryFilter {
  const PhysicsWorldImpl* impl;
  uint32_t mask;
  bool triggers;
  const btCollisionObject* ignore = nullptr;

  bool Candidate(const btBroadphaseProxy* proxy) const {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co == ignore) return false;
    if (!triggers && (co->getUserIndex() & kKindTrigger)) return false;
    auto* b = static_cast<const PhysicsBody*>(co->getUserPointer());
    return b && (LiveLayerBits(*b) & mask) != 0;
  }
  // The collider a narrow-phase hit belongs to, or nullptr when the hit does not count.
  Collider* Accept(const btCollisionObject* co, int child, int& sub) const {
    // The body passed on the union of its layers, so the part actually hit has to match the mask
    // by itself. A body with parts on layers 0 and 8 passes Candidate for mask 0x100, but a hit on
    // its layer 0 part is dropped here.
    Collider* c = impl->HitCollider(co, child, sub);
    if (!c || !((1u << c->gameObject().layer()) & mask)) return nullptr;
    return c;
  }
};

// Hits this close (world units) count as equally near.
constexpr float kTieDistance = 1e-4f;

// Bullet's ray test against a convex shape stops within a few centimetres of the surface (more on large
// boxes), which a spring standing on a ray would feel as noise; boxes get their exact entry point.
bool RefineBoxHit(const PhysicsWorldImpl& impl, btCollisionWorld::LocalRayResult& r, int child, const btVector3& from,
                  const btVector3& to) {
  // On false, r keeps Bullet's own fraction and normal. On true the normal is already in world
  // space despite the field's name, which is why callers OR the result into normalInWorld.
  btScalar fraction;
  btVector3 normal;
  if (!impl.ExactBoxRay(r.m_collisionObject, child, from, to, fraction, normal)) return false;
  r.m_hitFraction = fraction;
  r.m_hitNormalLocal = normal;
  return true;
}

// Keeps the nearest accepted hit. Returning m_closestHitFraction unchanged ignores a hit without
// shortening the ray, so Bullet goes on to find what lies behind it.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  NearestHit nearest;
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f, float length)
      : ClosestRayResultCallback(from, to), filter(f) {
    // Bullet compares fractions of the ray, so the world distance is divided by the length: on a
    // 10 unit ray the tie is 1e-5. QuerySegment guarantees a length above zero.
    nearest.tie = kTieDistance / length;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound shape Bullet puts the child index into m_triangleIndex, for a mesh the
    // triangle. Plain shapes come without shape info and get -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = -1;
    Collider* c = filter.Accept(r.m_collisionObject, child, s);
    if (!c) return m_closestHitFraction;
    // Aim rays start inside their own figure: a collider holding the origin is not in the way.
    if (filter.impl->ObjectContains(r.m_collisionObject, child, m_rayFromWorld)) return m_closestHitFraction;
    // Must run before Offer and before the base method, because both work from r.m_hitFraction:
    // one compares it, the other computes the hit point from it.
    normalInWorld = RefineBoxHit(*filter.impl, r, child, m_rayFromWorld, m_rayToWorld) || normalInWorld;
    if (!nearest.Offer(c, s, r.m_hitFraction)) return m_closestHitFraction;
    ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    // The base method has just set m_closestHitFraction to this hit's fraction, so the limit that
    // leaves room for ties has to be written after it.
    m_closestHitFraction = nearest.Limit();
    return m_closestHitFraction;
  }
};

// Collects every accepted hit, in whatever order Bullet reports them. The closest fraction is
// never lowered, so the ray keeps its full length; RaycastAll reduces and sorts the list
// afterwards.
struct AllRay : btCollisionWorld::RayResultCallback {
  struct Hit {
    Collider* collider;
    int sub;
    float fraction;
    btVector3 normal;
  };
  QueryFilter filter;
  btVector3 from, to;
  std::vector<Hit> hits;
  AllRay(const btVector3& f, const btVector3& t, QueryFilter qf) : filter(qf), from(f), to(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = -1;
    Collider* c = filter.Accept(r.m_collisionObject, child, s);
    if (!c || filter.impl->ObjectContains(r.m_collisionObject, child, from)) return m_closestHitFraction;
    normalInWorld = RefineBoxHit(*filter.impl, r, child, from, to) || normalInWorld;
    // Bullet may hand over the normal in the object's own space; the object's rotation then brings
    // it into world space. A refined box normal is already there and must not be turned twice.
    btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, s, r.m_hitFraction, n});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit counts
  }
};

// The sweep counterpart of ClosestRay. It has no containment test or box refinement; colliders
// touched at the start are recognised by their fraction instead.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  QueryFilter filter;
  NearestHit nearest;
  bool skipStartOverlap;
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f, bool skipStart, float length)
      : ClosestConvexResultCallback(from, to), filter(f), skipStartOverlap(skipStart) {
    nearest.tie = kTieDistance / length;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // A shape that already touches something at its start is reported at fraction 0. Dropping that
    // hit lets the sweep go on to obstacles further along.
    if (skipStartOverlap && r.m_hitFraction <= 0) return m_closestHitFraction;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = -1;
    Collider* c = filter.Accept(r.m_hitCollisionObject, child, s);
    if (!c || !nearest.Offer(c, s, r.m_hitFraction)) return m_closestHitFraction;
    ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    m_closestHitFraction = nearest.Limit();
    return m_closestHitFraction;
  }
};

// Gathers each collider once into the caller's vector, which is held by reference and must outlive
// the callback.
struct Overlap : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* query;
  std::vector<Collider*>& found;
  Overlap(QueryFilter f, const btCollisionObject* q, std::vector<Collider*>& out) : filter(f), query(q), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points where the shapes are merely close. A positive distance is a gap,
    // so only touching (0) or penetrating (negative) points count.
    if (cp.getDistance() > 0) return 0;
    // The probe can arrive as either of the two objects, so it is recognised by its address, and
    // the child index is taken from the other side.
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = firstIsQuery ? index1 : index0;
    int s = -1;
    Collider* c = filter.Accept(other, child, s);
    // One collider can produce several contact points, and several boxes of one set share a
    // collider, hence the search for duplicates.
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

void FillHit(RaycastHit& hit, Collider* c, int sub, Vector3 point, Vector3 normal, float distance) {
  hit.point = point;
  hit.normal = normal.Normalized();
  hit.distance = distance;
  hit.collider = Handle<Collider>(c);
  hit.rigidbody = Handle<Rigidbody>(c ? c->attachedRigidbody() : nullptr);
  hit.subIndex = sub;
}

// The hit a closest-hit ray or sweep callback settled on, if any; `length` is the query's.
template <class Callback>
std::optional<RaycastHit> NearestResult(const Callback& cb, float length) {
  // The distance comes from nearest.fraction, as m_closestHitFraction holds the tie limit by now.
  // Fraction 0.25 of a 20 unit query gives distance 5.
  if (!cb.hasHit() || !cb.nearest.collider) return std::nullopt;
  RaycastHit hit;
  FillHit(hit, cb.nearest.collider, cb.nearest.sub, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld),
          cb.nearest.fraction * length);
  return hit;
}

}  // namespace

// ---- impl: hit resolution -------------------------------------------------------------------------

Collider* PhysicsWorldImpl::HitCollider(const btCollisionObject* co, int childIndex, int& subIndex) const {
  // Stays -1 unless the hit lies in a box set or a mesh; callers hand it on as
  // RaycastHit::subIndex.
  subIndex = -1;
  auto* b = static_cast<const PhysicsBody*>(co->getUserPointer());
  if (!b) return nullptr;
  Collider* c = nullptr;
  if (b->rigid) {
    const auto& parts = b->rigid->parts;
    if (parts.empty()) return nullptr;
    // The child index is used directly as an index into parts, so the compound's children must be
    // in the same order. A hit without a usable child index falls back to the first part.
    size_t i = childIndex >= 0 && static_cast<size_t>(childIndex) < parts.size() ? childIndex : 0;
    c = parts[i]->collider;
  } else if (b->boxGroup) {
    const auto& members = b->boxGroup->members;
    // No fallback here: a box group's members can belong to different sets, so without a valid
    // index the owner is unknown and the hit is dropped.
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= members.size()) return nullptr;
    c = members[childIndex].first->collider;
    subIndex = members[childIndex].second;
  } else if (b->slot) {
    c = b->slot->collider;
    // A slot body with its own subIndex reports that, whatever child was hit. Otherwise a mesh
    // reports the triangle, and other shapes keep -1.
    if (b->subIndex >= 0) {
      subIndex = b->subIndex;
    } else if (b->slot->mesh) {
      subIndex = childIndex;
    }
  }
  if (!c || c->destroyed()) return nullptr;
  return c;
}

// Tells whether a world point lies strictly inside a shape. A point exactly on the surface of a
// box, sphere or capsule is outside, so a ray starting on a face can still hit it.
bool PhysicsWorldImpl::ShapeContains(const btCollisionShape* shape, const btTransform& pose, const btVector3& point) {
  btVector3 p = pose.invXform(point);
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      return p.length2() < r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      int axis = cap->getUpAxis();
      float half = cap->getHalfHeight();
      btVector3 q(0, 0, 0);  // nearest point on the capsule's axis segment
      // With half 1 and radius 0.5 on the y axis, a point at y = 1.3 is measured from y = 1: 0.3
      // is inside. At y = 1.6 the distance is 0.6, outside.
      q[axis] = std::clamp(p[axis], -half, half);
      float r = cap->getRadius();
      return (p - q).length2() < r * r;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      btGjkEpaSolver2::sResults results;
      // Takes the world point and the pose, not the local p. The distance is negative inside the
      // hull.
      return btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(shape), pose, results) < 0;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // Each child's pose is relative to the compound, so the two are multiplied before
        // recursing. One child holding the point is enough.
        if (ShapeContains(compound->getChildShape(i), pose * compound->getChildTransform(i), point)) return true;
      }
      return false;
    }
    // Other shapes, triangle meshes among them, count as having no inside, so a ray starting
    // within a closed mesh still hits its triangles.
    default: return false;
  }
}

// Clips the segment against the box's three pairs of faces in box space. For half extent 1 and x
// from -5 to 5, t0 = 4 / 10 = 0.4 and t1 = 0.6: the fraction is 0.4 and the local normal (-1, 0,
// 0). False means that there is no exact answer and Bullet's result stands.
bool PhysicsWorldImpl::ExactBoxRay(const btCollisionObject* co, int childIndex, const btVector3& from,
                                   const btVector3& to, btScalar& fraction, btVector3& normal) const {
  const btCollisionShape* shape = co->getCollisionShape();
  btTransform pose = co->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return false;
    shape = compound->getChildShape(childIndex);
    pose = pose * compound->getChildTransform(childIndex);
  }
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btVector3 a = pose.invXform(from);
  const btVector3 d = pose.invXform(to) - a;
  // Fractions of the segment, as d is not normalised. Starting from 0 and 1 rules out boxes behind
  // the start (t1 < 0) or past the end (t0 > 1).
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would give infinity or NaN. The segment either runs
    // between them all the way or misses the box.
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
    btScalar s = -1;  // the face the segment enters through
    // When d is negative the far face comes first. Swapping keeps t0 as the entry, which is then
    // through the positive face.
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    // The segment leaves one pair of faces before entering another, for example in x at 0.6 but
    // out of y at 0.4, so it passes the box by.
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 local(0, 0, 0);
  local[axis] = side;
  fraction = enter;
  normal = pose.getBasis() * local;
  return true;
}

// With a valid child, tests that child alone: a ray starting inside one part of a compound body
// can still hit the body's other parts.
bool PhysicsWorldImpl::ObjectContains(const btCollisionObject* co, int childIndex, const btVector3& point) const {
  const btCollisionShape* shape = co->getCollisionShape();
  const btTransform& pose = co->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex >= 0 && childIndex < compound->getNumChildShapes()) {
      return ShapeContains(compound->getChildShape(childIndex), pose * compound->getChildTransform(childIndex), point);
    }
  }
  return ShapeContains(shape, pose, point);
}

}  // namespace detail

using namespace detail;

namespace {

// The segment a query covers, or nothing for a zero direction or a distance that is not positive.
struct Segment {
  Vector3 dir;
  float length;
};
// Makes the direction unit length, so that fraction times length is a world distance.
std::optional<Segment> QuerySegment(Vector3 direction, float maxDistance) {
  Vector3 dir = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is refused too.
  if (dir == Vector3{} || !(maxDistance > 0)) return std::nullopt;
  return Segment{dir, std::min(maxDistance, kFarAway)};
}

// Shared by the sphere and capsule casts. Both ends have the same rotation, so the shape slides
// along the segment without turning.
std::optional<RaycastHit> Sweep(PhysicsWorldImpl& impl, const btConvexShape& shape, const btQuaternion& rotation,
                                Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                QueryTriggers triggers) {
  // Comes before any reading of the Bullet world, as in the other queries here.
  impl.Sync();
  auto segment = QuerySegment(direction, maxDistance);
  if (!segment) return std::nullopt;
  btTransform from(rotation, ToBt(origin)), to(rotation, ToBt(origin + segment->dir * segment->length));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), {&impl, mask, triggers == QueryTriggers::Collide}, true,
                  segment->length);
  impl.world.convexSweepTest(&shape, from, to, cb);
  return NearestResult(cb, segment->length);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const RayQuery& query) {
  impl_->Sync();
  auto segment = QuerySegment(query.direction, query.maxDistance);
  if (!segment) return std::nullopt;
  btVector3 from = ToBt(query.origin), to = ToBt(query.origin + segment->dir * segment->length);
  ClosestRay cb(from, to, {impl_.get(), query.layerMask, query.triggers == QueryTriggers::Collide}, segment->length);
  impl_->world.rayTest(from, to, cb);
  return NearestResult(cb, segment->length);
}

void PhysicsWorld::RaycastAll(const RayQuery& query, std::vector<RaycastHit>& hits) {
  impl_->Sync();
  // Cleared before the early return, so an invalid query leaves an empty list rather than the
  // previous results.
  hits.clear();
  auto segment = QuerySegment(query.direction, query.maxDistance);
  if (!segment) return;
  float length = segment->length;
  btVector3 from = ToBt(query.origin), to = ToBt(query.origin + segment->dir * length);
  AllRay cb(from, to, {impl_.get(), query.layerMask, query.triggers == QueryTriggers::Collide});
  impl_->world.rayTest(from, to, cb);
  // One hit per collider (a mesh can be crossed several times, a box set's boxes side by side): the
  // nearest, level hits going to the lowest box index; then by distance, level ones by collider id.
  std::vector<NearestHit> nearest;
  // Runs parallel to nearest, one entry per collider. The pointers lead into cb.hits, which must
  // not grow from here on.
  std::vector<const AllRay::Hit*> chosen;
  for (const auto& h : cb.hits) {
    size_t i = 0;
    while (i < nearest.size() && nearest[i].collider != h.collider) ++i;
    if (i == nearest.size()) {
      nearest.push_back({});
      nearest.back().tie = kTieDistance / length;
      chosen.push_back(nullptr);
    }
    // The sort below dereferences each entry, so Offer has to accept the first hit given to a
    // fresh NearestHit.
    if (nearest[i].Offer(h.collider, h.sub, h.fraction)) chosen[i] = &h;
  }
  std::sort(chosen.begin(), chosen.end(), [](const AllRay::Hit* a, const AllRay::Hit* b) {
    // Compares exactly, without the tie distance: "nearly equal" is not transitive and would break
    // the ordering std::sort requires. Ids settle equal fractions, so the result does not depend
    // on Bullet's reporting order.
    if (a->fraction != b->fraction) return a->fraction < b->fraction;
    return a->collider->instanceId() < b->collider->instanceId();
  });
  for (const AllRay::Hit* found : chosen) {
    const AllRay::Hit& h = *found;
    RaycastHit hit;
    FillHit(hit, h.collider, h.sub, query.origin + segment->dir * (h.fraction * length), FromBt(h.normal),
            h.fraction * length);
    hits.push_back(hit);
  }
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const SphereSweep& query) {
  // A zero or negative radius becomes a tiny sphere.
  btSphereShape sphere(std::max(query.radius, 1e-4f));
  return Sweep(*impl_, sphere, btQuaternion::getIdentity(), query.origin, query.direction, query.maxDistance,
               query.layerMask, query.triggers);
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(const CapsuleSweep& query) {
  Vector3 axis = query.point2 - query.point1;
  float len = axis.Magnitude();
  // The end centres practically coincide, so axis / len would have no usable direction; such a
  // capsule is a sphere.
  if (len < 1e-5f) {
    return SphereCast(
        {query.point1, query.radius, query.direction, query.maxDistance, query.layerMask, query.triggers});
  }
  // Bullet's capsule stands along y, is centred on its origin and takes the distance between the
  // end centres as height. Points at y = 0.5 and 1.5 with radius 0.5 give height 1, centre y = 1
  // and a total of 2 units.
  btCapsuleShape capsule(std::max(query.radius, 1e-4f), len);
  Quaternion q = Quaternion::FromToRotation(Vector3::Up(), axis / len);
  return Sweep(*impl_, capsule, ToBt(q), (query.point1 + query.point2) * 0.5f, query.direction, query.maxDistance,
               query.layerMask, query.triggers);
}

void PhysicsWorld::OverlapSphere(const SphereOverlap& query, std::vector<Collider*>& found) {
  impl_->Sync();
  found.clear();
  btSphereShape sphere(std::max(query.radius, 1e-4f));
  // A temporary object that is never added to the world. It points at the local sphere, so both
  // must live until contactTest returns.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(query.center)));
  Overlap cb({impl_.get(), query.layerMask, query.triggers == QueryTriggers::Collide}, &probe, found);
  impl_->world.contactTest(&probe, cb);
}

// Runs the full overlap and allocates a list, so it costs no less than OverlapSphere.
bool PhysicsWorld::CheckSphere(const SphereOverlap& query) {
  std::vector<Collider*> found;
  OverlapSphere(query, found);
  return !found.empty();
}

}  // namespace eng
