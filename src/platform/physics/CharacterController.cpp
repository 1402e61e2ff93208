#include "platform/physics/CharacterController.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Engine.h"

namespace eng {

using detail::FromBt;
using detail::ToBt;

namespace {

// What the capsule collides with: its layer's row of the matrix, never triggers, itself or what it was
// told to pass through.
struct MoverFilter {
  const detail::PhysicsWorldImpl* impl;
  const btCollisionObject* self;
  uint32_t mask;
  bool Candidate(const btBroadphaseProxy* proxy) const {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co == self || (co->getUserIndex() & detail::kKindTrigger)) return false;
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    return impl->ignoredPairs.empty() || !impl->Ignores(self, co);
  }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  MoverFilter filter;
  Collider* collider = nullptr;
  SweepCallback(const btVector3& from, const btVector3& to, MoverFilter f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int sub = -1;
    Collider* c = filter.impl->HitCollider(r.m_hitCollisionObject, child, sub);
    if (!c) return m_closestHitFraction;
    collider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  MoverFilter filter;
  RayCallback(const btVector3& from, const btVector3& to, MoverFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  MoverFilter filter;
  btVector3 push{0, 0, 0};
  float deepest = 0;
  explicit PenetrationCallback(MoverFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Candidate(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d >= -1e-4f) return 0;
    // The normal points from the second object toward the first.
    btVector3 n = w0->getCollisionObject() == filter.self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (-d > deepest) {
      deepest = -d;
      push = n * -d;
    }
    return 0;
  }
};

struct Mover {
  CharacterController& cc;
  detail::PhysicsWorldImpl& impl;
  btCollisionObject* self;
  const btConvexShape* shape;
  MoverFilter filter;
  float skin;
  float cosLimit;
  float cylinderHalf;
  std::vector<ControllerColliderHit>& contacts;
  int flags = 0;
  bool metEdge = false;  // the lateral pass touched an edge it could walk over

  struct Hit {
    bool hit = false;
    float fraction = 1;
    Vector3 normal, point;
    Collider* collider = nullptr;
  };

  Hit Sweep(Vector3 from, Vector3 delta) const {
    Hit h;
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(from + delta));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), filter);
    impl.world.convexSweepTest(shape, a, b, cb);
    if (!cb.hasHit() || !cb.collider) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    h.point = FromBt(cb.m_hitPointWorld);
    h.collider = cb.collider;
    return h;
  }

  // The surface just beyond a contact (away from the capsule), seen from above: a kerb's top behind
  // its corner, or more of the same slope.
  bool SurfaceBeyond(Vector3 centre, const Hit& h, Vector3& normal) const {
    Vector3 away(h.point.x - centre.x, 0, h.point.z - centre.z);
    Vector3 from = h.point + away.Normalized() * 0.02f + Vector3(0, 0.05f, 0);
    RayCallback cb(ToBt(from), ToBt(from - Vector3(0, 0.1f, 0)), filter);
    // The default ray test can miss a long box's top by a hair; the probe must not.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl.world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    normal = FromBt(cb.m_hitNormalWorld).Normalized();
    return true;
  }

  // Ground that holds the capsule up: a walkable contact, or the edge of a walkable top (a kerb's
  // corner gives a tilted contact normal while the kerb's top is flat).
  bool Supports(Vector3 centre, const Hit& h) const {
    if (h.normal.y >= cosLimit) return true;
    if (h.normal.y <= 1e-3f) return false;
    Vector3 beyond;
    return SurfaceBeyond(centre, h, beyond) && beyond.y >= cosLimit;
  }

  // Whether a contact is on an edge or a corner rather than on a face: the surface beyond does not
  // face the way the contact does (a kerb's corner, not a ramp).
  bool OnEdge(Vector3 centre, const Hit& h) const {
    Vector3 beyond;
    return !SurfaceBeyond(centre, h, beyond) || Vector3::Dot(beyond, h.normal) < 0.999f;
  }

  int Classify(Vector3 centre, const Hit& h) const {
    if (h.point.y <= centre.y - cylinderHalf + 1e-3f && h.normal.y > 0.05f) return kCollidedBelow;
    if (h.point.y >= centre.y + cylinderHalf - 1e-3f && h.normal.y < -0.05f) return kCollidedAbove;
    return kCollidedSides;
  }

  void Report(const Hit& h, Vector3 dir, float length) {
    ControllerColliderHit c;
    c.controller = Handle<CharacterController>(&cc);
    c.collider = Handle<Collider>(h.collider);
    c.point = h.point;
    c.normal = h.normal;
    c.moveDirection = dir;
    c.moveLength = length;
    contacts.push_back(c);
  }

  void Place(Vector3 pos) { self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos))); }

  void Depenetrate(Vector3& pos) {
    for (int i = 0; i < 4; ++i) {
      Place(pos);
      PenetrationCallback cb(filter);
      impl.world.contactTest(self, cb);
      if (cb.deepest <= 0) return;
      pos += FromBt(cb.push);
    }
    Place(pos);
  }

  enum class Pass { Lateral, Down };

  // Collide and slide: move up to the first contact (keeping the skin gap), then along the surface.
  // Returns whether a wall (or a slope too steep to walk) stopped part of the move.
  bool Slide(Vector3& pos, Vector3 delta, Pass pass) {
    bool blocked = false;
    Vector3 wanted = delta.Normalized();
    Vector3 previousNormal;
    bool hasPrevious = false;
    for (int iteration = 0; iteration < 4; ++iteration) {
      float len = delta.Magnitude();
      if (len < 1e-6f) return blocked;
      Vector3 dir = delta / len;
      Hit h = Sweep(pos, delta);
      if (!h.hit) {
        pos += delta;
        return blocked;
      }
      float dist = h.fraction * len;
      Vector3 centreAtHit = pos + dir * dist;
      // Keep the skin gap along the surface normal, not along the move: sliding at a shallow angle
      // would otherwise creep into the surface.
      Vector3 n = h.normal;
      float travel;
      if (pass == Pass::Down) {
        // Coming down keeps the gap straight below the capsule (rising back to it when closer) and
        // never pushes it sideways: a kerb's corner met within the gap would otherwise shove the
        // walker back off the kerb every frame.
        pos += dir * (dist - skin);
        travel = std::max(0.0f, dist - skin);
      } else {
        float approach = std::max(-Vector3::Dot(dir, n), 1e-3f);
        travel = std::max(0.0f, dist - skin / approach);
        pos += dir * travel;
        float gap = (dist - travel) * approach;
        if (gap < skin) pos += n * (skin - gap);
      }
      flags |= Classify(centreAtHit, h);
      Report(h, dir, len);
      bool walkable = n.y >= cosLimit;
      if (pass == Pass::Down && (walkable || Supports(centreAtHit, h))) return blocked;  // landed
      if (pass == Pass::Lateral && walkable && n.y < 1 - 1e-3f && OnEdge(centreAtHit, h)) metEdge = true;
      if (pass == Pass::Lateral && !walkable) {
        // Too steep to walk up: it blocks like a wall.
        blocked = true;
        if (n.y > 0) n = Vector3(n.x, 0, n.z).Normalized();
        if (n == Vector3{}) return blocked;
      }
      Vector3 rest = dir * (len - travel);
      rest -= n * Vector3::Dot(rest, n);
      if (hasPrevious && Vector3::Dot(rest, previousNormal) < 0) {
        // In a crease between two surfaces: follow it.
        Vector3 crease = Vector3::Cross(previousNormal, n).Normalized();
        rest = crease * Vector3::Dot(rest, crease);
      }
      previousNormal = n;
      hasPrevious = true;
      if (Vector3::Dot(rest, wanted) <= 1e-6f) return blocked;
      delta = rest;
    }
    return blocked;
  }
};

}  // namespace

void CharacterController::SetRadius(float radius) {
  radius_ = radius;
  Refresh();
}

void CharacterController::SetHeight(float height) {
  height_ = height;
  Refresh();
}

float CharacterController::Volume() const {
  Vector3 s = transform().lossyScale();
  float r = std::fabs(radius_) * std::max(std::fabs(s.x), std::fabs(s.z));
  float h = std::max(std::fabs(height_ * s.y), 2 * r);
  return kPi * r * r * (h - 2 * r) + 4.0f / 3.0f * kPi * r * r * r;
}

ColliderShape CharacterController::Describe() const {
  ColliderShape d;
  d.type = ColliderShape::Type::Capsule;
  d.center = center_;
  d.radius = std::fabs(radius_);
  d.height = std::fabs(height_);
  d.axis = 1;
  return d;
}

int CharacterController::Move(Vector3 motion) {
  contacts_.clear();
  auto* world = engine().GetSystem<PhysicsWorld>();
  if (!world || !isActiveAndEnabled()) return kCollidedNone;
  detail::PhysicsWorldImpl& impl = world->impl();
  impl.Sync();
  if (!slot_ || !slot_->body || !slot_->shape) return kCollidedNone;

  Transform& t = transform();
  Vector3 start = t.position();
  Vector3 offset = t.rotation() * slot_->scaledCenter;
  Vector3 pos = start + offset;
  auto* capsule = static_cast<const btCapsuleShape*>(slot_->shape.get());
  int layer = gameObject().layer();
  Mover m{*this,
          impl,
          slot_->body->object.get(),
          capsule,
          {&impl, slot_->body->object.get(), impl.matrix[layer]},
          skinWidth_,
          std::cos(std::clamp(slopeLimit_, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f,
          capsule->getHalfHeight(),
          contacts_};

  m.Depenetrate(pos);
  Vector3 lateral(motion.x, 0, motion.z);
  if (motion.y > 0) {
    Vector3 delta(0, motion.y, 0);
    Mover::Hit h = m.Sweep(pos, delta);
    if (h.hit) {
      float dist = h.fraction * delta.y;
      m.flags |= m.Classify(pos + Vector3(0, dist, 0), h);
      m.Report(h, Vector3::Up(), delta.y);
      pos.y += std::max(0.0f, dist - skinWidth_);
    } else {
      pos.y += delta.y;
    }
  }
  if (lateral.SqrMagnitude() > 1e-12f) {
    Vector3 plain = pos;
    size_t firstContact = contacts_.size();
    int flagsBefore = m.flags;
    bool blocked = m.Slide(plain, lateral, Mover::Pass::Lateral);
    auto progress = [&](Vector3 p) { return Vector3::Dot(p - pos, lateral); };
    // A kerb's corner can count as walkable and still hold the walker back (keeping the gap to it
    // can cost the whole move, or turn the walk along the kerb): such a move tries the step too.
    bool stopped = blocked || m.metEdge || progress(plain) <= 1e-6f * lateral.SqrMagnitude();
    if (stopped && stepOffset_ > 0 && isGrounded()) {
      // Try again lifted by the step offset, then come down onto what is there: a kerb or a stair.
      std::vector<ControllerColliderHit> plainContacts(contacts_.begin() + firstContact, contacts_.end());
      int plainFlags = m.flags;
      contacts_.resize(firstContact);
      m.flags = flagsBefore;
      Vector3 stepped = pos;
      Mover::Hit up = m.Sweep(stepped, Vector3(0, stepOffset_, 0));
      float lifted = up.hit ? std::max(0.0f, up.fraction * stepOffset_ - skinWidth_) : stepOffset_;
      stepped.y += lifted;
      m.Slide(stepped, lateral, Mover::Pass::Lateral);
      Mover::Hit land = m.Sweep(stepped, Vector3(0, -(lifted + skinWidth_), 0));
      float dist = land.fraction * (lifted + skinWidth_);
      float foot = pos.y - capsule->getHalfHeight() - capsule->getRadius();
      bool better = land.hit && land.point.y <= foot + stepOffset_ + 1e-3f &&
                    m.Supports(stepped + Vector3(0, -dist, 0), land) && progress(stepped) > progress(plain) + 1e-5f;
      if (better) {
        m.flags |= m.Classify(stepped + Vector3(0, -dist, 0), land);
        m.Report(land, Vector3::Down(), lifted + skinWidth_);
        stepped.y -= std::max(0.0f, dist - skinWidth_);
        plain = stepped;
      } else {
        contacts_.resize(firstContact);
        contacts_.insert(contacts_.end(), plainContacts.begin(), plainContacts.end());
        m.flags = plainFlags;
      }
    }
    pos = plain;
  }
  if (motion.y < 0) m.Slide(pos, Vector3(0, motion.y, 0), Mover::Pass::Down);

  m.Place(pos);
  impl.world.updateSingleAabb(slot_->body->object.get());
  t.SetPosition(pos - offset);
  slot_->version = t.version();
  float dt = engine().time().deltaTime();
  velocity_ = dt > 0 ? (t.position() - start) / dt : Vector3{};
  lastFlags_ = m.flags;
  int flags = m.flags;

  if (!contacts_.empty()) {
    // Listeners may move, disable or destroy this controller: work from copies and handles.
    std::vector<ControllerColliderHit> hits = contacts_;
    std::vector<Handle<Component>> listeners;
    for (auto& c : gameObject().components()) {
      if (!c->destroyed() && dynamic_cast<PhysicsListener*>(c.get())) listeners.emplace_back(c.get());
    }
    for (const ControllerColliderHit& hit : hits) {
      for (auto& h : listeners) {
        Component* c = h.get();
        if (!c || !c->gameObject().activeInHierarchy() || !hit.collider) continue;
        engine().Guarded(c, "OnControllerColliderHit",
                         [&] { dynamic_cast<PhysicsListener*>(c)->OnControllerColliderHit(hit); });
      }
    }
  }
  return flags;
}

}  // namespace eng
