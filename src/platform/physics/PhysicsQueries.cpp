// Ray casts, sweeps and overlaps of the physics world. Filtering happens inside the callbacks, so a
// rejected object never hides what lies behind it. Layers are read live from the objects, so a layer
// changed just before a query counts.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace detail {
namespace {

constexpr float kFarAway = 1e6f;

uint32_t LiveLayerBits(const PhysicsBody& b) {
  if (b.rigid) {
    uint32_t bits = 0;
    for (const ColliderSlot* s : b.rigid->parts) bits |= 1u << s->collider->gameObject().layer();
    return bits;
  }
  if (b.slot) return 1u << b.slot->collider->gameObject().layer();
  return 0;
}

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
    Collider* c = impl->HitCollider(co, child, sub);
    if (!c || !((1u << c->gameObject().layer()) & mask)) return nullptr;
    return c;
  }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  Collider* collider = nullptr;
  int sub = -1;
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = -1;
    Collider* c = filter.Accept(r.m_collisionObject, child, s);
    if (!c) return m_closestHitFraction;
    // Aim rays start inside their own figure: a collider holding the origin is not in the way.
    if (filter.impl->ObjectContains(r.m_collisionObject, child, m_rayFromWorld)) return m_closestHitFraction;
    collider = c;
    sub = s;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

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
    btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, s, r.m_hitFraction, n});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit counts
  }
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  QueryFilter filter;
  Collider* collider = nullptr;
  int sub = -1;
  bool skipStartOverlap;
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f, bool skipStart)
      : ClosestConvexResultCallback(from, to), filter(f), skipStartOverlap(skipStart) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (skipStartOverlap && r.m_hitFraction <= 0) return m_closestHitFraction;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int s = -1;
    Collider* c = filter.Accept(r.m_hitCollisionObject, child, s);
    if (!c) return m_closestHitFraction;
    collider = c;
    sub = s;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

struct Overlap : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* query;
  std::vector<Collider*> found;
  Overlap(QueryFilter f, const btCollisionObject* q) : filter(f), query(q) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = firstIsQuery ? index1 : index0;
    int s = -1;
    Collider* c = filter.Accept(other, child, s);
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

}  // namespace
}  // namespace detail

using namespace detail;

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  impl_->Sync();
  Vector3 dir = direction.Normalized();
  if (dir == Vector3{} || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, kFarAway);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRay cb(from, to, {impl_.get(), layerMask, triggers == QueryTriggers::Collide});
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  FillHit(hit, cb.collider, cb.sub, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld),
          cb.m_closestHitFraction * length);
  return true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
  impl_->Sync();
  std::vector<RaycastHit> out;
  Vector3 dir = direction.Normalized();
  if (dir == Vector3{} || !(maxDistance > 0)) return out;
  float length = std::min(maxDistance, kFarAway);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  AllRay cb(from, to, {impl_.get(), layerMask, triggers == QueryTriggers::Collide});
  impl_->world.rayTest(from, to, cb);
  // One hit per collider (a mesh can be crossed several times): the nearest.
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  std::vector<Collider*> seen;
  for (auto& h : cb.hits) {
    if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;
    seen.push_back(h.collider);
    RaycastHit hit;
    FillHit(hit, h.collider, h.sub, origin + dir * (h.fraction * length), FromBt(h.normal), h.fraction * length);
    out.push_back(hit);
  }
  return out;
}

namespace {
bool Sweep(PhysicsWorldImpl& impl, const btConvexShape& shape, const btQuaternion& rotation, Vector3 origin,
           Vector3 direction, float maxDistance, uint32_t mask, QueryTriggers triggers, RaycastHit& hit) {
  impl.Sync();
  Vector3 dir = direction.Normalized();
  if (dir == Vector3{} || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, kFarAway);
  btTransform from(rotation, ToBt(origin)), to(rotation, ToBt(origin + dir * length));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), {&impl, mask, triggers == QueryTriggers::Collide}, true);
  impl.world.convexSweepTest(&shape, from, to, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  FillHit(hit, cb.collider, cb.sub, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld),
          cb.m_closestHitFraction * length);
  return true;
}
}  // namespace

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              uint32_t layerMask, QueryTriggers triggers) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Sweep(*impl_, sphere, btQuaternion::getIdentity(), origin, direction, maxDistance, layerMask, triggers, hit);
}

bool PhysicsWorld::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                               float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  Vector3 axis = point2 - point1;
  float len = axis.Magnitude();
  if (len < 1e-5f) return SphereCast(point1, radius, direction, hit, maxDistance, layerMask, triggers);
  btCapsuleShape capsule(std::max(radius, 1e-4f), len);
  Quaternion q = Quaternion::FromToRotation(Vector3::Up(), axis / len);
  return Sweep(*impl_, capsule, ToBt(q), (point1 + point2) * 0.5f, direction, maxDistance, layerMask, triggers, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
  impl_->Sync();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Overlap cb({impl_.get(), layerMask, triggers == QueryTriggers::Collide}, &probe);
  impl_->world.contactTest(&probe, cb);
  return cb.found;
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace eng
