#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectFile.h"

namespace eng {
namespace detail {
namespace {

// Pairs: the layer matrix both ways, at least one moving object, and something that reacts (a dynamic
// body or a trigger); never two parts of one group.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    auto* c0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* c1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int k = c0->getUserIndex() | c1->getUserIndex();
    if (!(k & kKindMoving) || !(k & (kKindDynamic | kKindTrigger))) return false;
    auto* b0 = static_cast<const PhysicsBody*>(c0->getUserPointer());
    auto* b1 = static_cast<const PhysicsBody*>(c1->getUserPointer());
    if (b0 && b1 && b0->group && b0->group == b1->group) return false;
    return true;
  }
};

float Combine(PhysicsCombine mode, float a, float b) {
  switch (mode) {
    case PhysicsCombine::Minimum: return std::min(a, b);
    case PhysicsCombine::Multiply: return a * b;
    case PhysicsCombine::Maximum: return std::max(a, b);
    default: return (a + b) * 0.5f;
  }
}

const PhysicsMaterial& MaterialOfObject(const btCollisionObject* o) {
  static const PhysicsMaterial kDefault;
  auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
  return b ? b->material : kDefault;
}

// Static friction while the two surfaces barely slide, dynamic friction otherwise.
btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsMaterial& m0 = MaterialOfObject(o0);
  const PhysicsMaterial& m1 = MaterialOfObject(o1);
  btVector3 v0 = o0->getInternalType() == btCollisionObject::CO_RIGID_BODY
                     ? static_cast<const btRigidBody*>(o0)->getLinearVelocity()
                     : btVector3(0, 0, 0);
  btVector3 v1 = o1->getInternalType() == btCollisionObject::CO_RIGID_BODY
                     ? static_cast<const btRigidBody*>(o1)->getLinearVelocity()
                     : btVector3(0, 0, 0);
  bool sliding = (v0 - v1).length2() > 0.01f;
  PhysicsCombine mode = std::max(m0.frictionCombine, m1.frictionCombine);
  return sliding ? Combine(mode, m0.dynamicFriction, m1.dynamicFriction)
                 : Combine(mode, m0.staticFriction, m1.staticFriction);
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsMaterial& m0 = MaterialOfObject(o0);
  const PhysicsMaterial& m1 = MaterialOfObject(o1);
  return Combine(std::max(m0.bounceCombine, m1.bounceCombine), m0.bounciness, m1.bounciness);
}

float AbsMax(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> MakeHull(const std::vector<Vector3>& vertices, Vector3 scale) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (Vector3 v : vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
  hull->recalcLocalAabb();
  hull->setMargin(0.01f);
  if (vertices.size() > 64) {
    // Large meshes become a hull of at most a few dozen points: cheaper to collide, close enough.
    btShapeHull reducer(hull.get());
    reducer.buildHull(hull->getMargin());
    auto small = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < reducer.numVertices(); ++i) small->addPoint(reducer.getVertexPointer()[i], false);
    small->recalcLocalAabb();
    small->setMargin(0.01f);
    return small;
  }
  return hull;
}

const char* kCombineNames[] = {"Average", "Minimum", "Multiply", "Maximum"};

}  // namespace

// ---- impl: construction -------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o) : owner(o), engine(o.engine()) {
  for (uint32_t& m : matrix) m = kAllLayers;
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  filter = std::make_unique<LayerFilter>();
  world.getPairCache()->setOverlapFilterCallback(filter.get());
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& r : rigids) {
    if (r->body) RemoveBody(*r->body);
    if (r->rigidbody) r->rigidbody->state_ = nullptr;
  }
  for (auto& s : slots) {
    if (s->body) RemoveBody(*s->body);
    for (auto& b : s->boxes) RemoveBody(*b);
    if (s->collider) s->collider->slot_ = nullptr;
  }
}

std::unique_ptr<PhysicsBody> PhysicsWorldImpl::NewBody() {
  auto b = std::make_unique<PhysicsBody>();
  b->id = nextBodyId++;
  return b;
}

void PhysicsWorldImpl::AddBody(PhysicsBody& b, int kind) {
  btCollisionObject* o = b.object.get();
  o->setUserPointer(&b);
  o->setUserIndex(kind);
  int group = static_cast<int>(1u << b.layer);
  int mask = static_cast<int>(matrix[b.layer]);
  if (auto* rb = btRigidBody::upcast(o)) {
    world.addRigidBody(rb, group, mask);
  } else {
    world.addCollisionObject(o, group, mask);
  }
}

void PhysicsWorldImpl::RemoveBody(PhysicsBody& b) {
  if (!b.object || !b.object->getBroadphaseHandle()) return;
  // Whatever rested on it wakes up and falls.
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == b.object.get()   ? m->getBody1()
                                     : m->getBody1() == b.object.get() ? m->getBody0()
                                                                       : nullptr;
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
  if (auto* rb = btRigidBody::upcast(b.object.get())) {
    world.removeRigidBody(rb);
  } else {
    world.removeCollisionObject(b.object.get());
  }
}

void PhysicsWorldImpl::RefreshFilter(PhysicsBody& b, int layer) {
  b.layer = layer;
  btCollisionObject* o = b.object.get();
  if (!o->getBroadphaseHandle()) return;
  // Out and back in: the broadphase then pairs it anew under its new group and mask.
  int kind = o->getUserIndex();
  if (auto* rb = btRigidBody::upcast(o)) {
    world.removeRigidBody(rb);
  } else {
    world.removeCollisionObject(o);
  }
  AddBody(b, kind);
  if (!o->isStaticObject()) o->activate(true);
}

const PhysicsMaterial& PhysicsWorldImpl::MaterialOf(const Collider& c) {
  static const PhysicsMaterial kDefault;
  if (c.material().empty()) return kDefault;
  const PhysicsMaterial* m = owner.FindMaterial(c.material());
  return m ? *m : kDefault;
}

RigidState* PhysicsWorldImpl::FindRigid(const Rigidbody* rb) const {
  auto it = rigidIndex.find(rb);
  return it == rigidIndex.end() ? nullptr : it->second;
}

RigidState* PhysicsWorldImpl::OwnerRigid(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        if (RigidState* r = FindRigid(rb)) return r;
      }
    }
  }
  return nullptr;
}

btTransform PhysicsWorldImpl::SlotPose(const ColliderSlot& s) const {
  const Transform& t = s.collider->transform();
  Quaternion q = t.rotation();
  // A character's capsule stays upright whatever its object does.
  if (s.role == ColliderSlot::Role::Character) return MakeTransform(t.position() + q * s.scaledCenter, Quaternion{});
  return MakeTransform(t.position() + q * s.scaledCenter, q);
}

btTransform PhysicsWorldImpl::RigidPose(const RigidState& r) const {
  const Transform& t = r.rigidbody->transform();
  Quaternion q = t.rotation();
  return MakeTransform(t.position() + q * r.centerOfMass, q);
}

// ---- impl: registration ---------------------------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  slot->handle = Handle<Collider>(&c);
  slot->index = slots.size();
  c.slot_ = slot.get();
  slots.push_back(std::move(slot));
  structureDirty = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  DetachSlot(*s);
  c.slot_ = nullptr;
  size_t index = s->index;
  if (index + 1 != slots.size()) {
    std::swap(slots[index], slots.back());
    slots[index]->index = index;
  }
  slots.pop_back();
}

void PhysicsWorldImpl::ColliderChanged(Collider& c) {
  if (!c.slot_) return;
  c.slot_->dirty = true;
  structureDirty = true;
}

void PhysicsWorldImpl::AddRigidbody(Rigidbody& rb) {
  if (rb.state_) return;
  auto r = std::make_unique<RigidState>();
  r->rigidbody = &rb;
  r->handle = Handle<Rigidbody>(&rb);
  rb.state_ = r.get();
  rigidIndex[&rb] = r.get();
  rigids.push_back(std::move(r));
  // Colliders below now belong to this body (or to a nearer one).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) ColliderChanged(*c);
  structureDirty = true;
}

void PhysicsWorldImpl::RemoveRigidbody(Rigidbody& rb) {
  RigidState* r = rb.state_;
  if (!r) return;
  for (ColliderSlot* s : r->parts) {
    s->rigid = nullptr;
    s->role = ColliderSlot::Role::Pending;
    s->dirty = true;
  }
  r->parts.clear();
  // Riding triggers follow whichever body they belong to now.
  for (auto& s : slots) {
    if (s->body && s->body->group == r) s->dirty = true;
  }
  if (r->body) RemoveBody(*r->body);
  rb.state_ = nullptr;
  rigidIndex.erase(&rb);
  auto it = std::find_if(rigids.begin(), rigids.end(), [&](auto& p) { return p.get() == r; });
  if (it != rigids.end()) rigids.erase(it);
  structureDirty = true;
}

void PhysicsWorldImpl::RigidbodyChanged(Rigidbody& rb) {
  if (!rb.state_) return;
  rb.state_->dirty = true;
  for (auto& s : slots) {  // a kinematic switch changes how its triggers ride
    if (s->body && s->body->group == rb.state_) s->dirty = true;
  }
  structureDirty = true;
}

void PhysicsWorldImpl::DetachSlot(ColliderSlot& s) {
  if (s.body) {
    RemoveBody(*s.body);
    s.body.reset();
  }
  for (auto& b : s.boxes) RemoveBody(*b);
  s.boxes.clear();
  if (s.rigid) {
    auto& parts = s.rigid->parts;
    parts.erase(std::remove(parts.begin(), parts.end(), &s), parts.end());
    s.rigid->dirty = true;
    structureDirty = true;
    s.rigid = nullptr;
  }
  s.role = ColliderSlot::Role::Pending;
}

// ---- impl: building -------------------------------------------------------------------------------

void PhysicsWorldImpl::BuildSlotShape(ColliderSlot& s) {
  Collider& c = *s.collider;
  Transform& t = c.transform();
  ColliderShape d = c.Describe();
  Vector3 scale = t.lossyScale();
  Vector3 as = Abs(scale);
  s.scale = scale;
  s.scaledCenter = Vector3::Scale(d.center, scale);
  s.volume = c.Volume();
  s.mesh.reset();
  s.shape.reset();
  switch (d.type) {
    case ColliderShape::Type::Box:
      s.shape =
          std::make_unique<btBoxShape>(ToBt(Vector3::Max(Vector3::Scale(d.halfExtents, as), {1e-4f, 1e-4f, 1e-4f})));
      break;
    case ColliderShape::Type::Sphere:
      s.shape = std::make_unique<btSphereShape>(std::max(1e-4f, d.radius * AbsMax(scale)));
      break;
    case ColliderShape::Type::Capsule: {
      int a = std::clamp(d.axis, 0, 2);
      float radial = std::max(as[(a + 1) % 3], as[(a + 2) % 3]);
      float r = std::max(1e-4f, d.radius * radial);
      float h = std::max(d.height * as[a], 2 * r);
      float cylinder = h - 2 * r;
      if (a == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (a == 1)
        s.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case ColliderShape::Type::TriangleMesh:
      if (!OwnerRigid(c) && d.vertices && d.triangles && d.triangles->size() >= 3) {
        auto mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *d.vertices;
        const auto& tri = *d.triangles;
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
          int i0 = tri[i], i1 = tri[i + 1], i2 = tri[i + 2];
          int n = static_cast<int>(v.size());
          if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) {
            Log::Error("MeshCollider on '" + c.name() + "': triangle index out of range at " + std::to_string(i));
            continue;
          }
          mesh->addTriangle(ToBt(Vector3::Scale(v[i0], scale)), ToBt(Vector3::Scale(v[i1], scale)),
                            ToBt(Vector3::Scale(v[i2], scale)));
        }
        if (mesh->getNumTriangles() > 0) {
          s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
          s.mesh = std::move(mesh);
        }
        break;
      }
      if (OwnerRigid(c)) Log::Warning("MeshCollider on '" + c.name() + "' moves with a body: using its convex hull");
      [[fallthrough]];
    case ColliderShape::Type::ConvexHull:
      if (d.vertices && !d.vertices->empty()) s.shape = MakeHull(*d.vertices, scale);
      break;
    case ColliderShape::Type::BoxSet: break;
  }
}

void PhysicsWorldImpl::BuildStandalone(ColliderSlot& s) {
  if (!s.shape) return;
  Collider& c = *s.collider;
  auto body = NewBody();
  body->slot = &s;
  body->layer = c.gameObject().layer();
  body->material = MaterialOf(c);
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(s.shape.get());
  obj->setWorldTransform(SlotPose(s));
  int kind = 0;
  int flags = 0;
  if (s.role == ColliderSlot::Role::Character) {
    kind = kKindCharacter | kKindMoving;
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    obj->setActivationState(DISABLE_DEACTIVATION);
  } else {
    RigidState* rider = s.role == ColliderSlot::Role::Trigger ? OwnerRigid(c) : nullptr;
    if (rider) {
      kind = kKindMoving;
      flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      obj->setActivationState(DISABLE_DEACTIVATION);
      body->group = rider;
    } else {
      kind = kKindStatic;
      flags = btCollisionObject::CF_STATIC_OBJECT;
      obj->setActivationState(ISLAND_SLEEPING);
    }
    if (s.role == ColliderSlot::Role::Trigger) {
      kind |= kKindTrigger;
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
  }
  obj->setCollisionFlags(flags);
  obj->setFriction(body->material.dynamicFriction);
  obj->setRestitution(body->material.bounciness);
  body->object = std::move(obj);
  s.body = std::move(body);
  AddBody(*s.body, kind);
  s.layer = s.body->layer;
}

void PhysicsWorldImpl::BuildBoxSet(ColliderSlot& s) {
  auto& set = static_cast<StaticBoxSet&>(*s.collider);
  Transform& t = set.transform();
  Vector3 scale = t.lossyScale();
  Vector3 as = Abs(scale);
  Vector3 pos = t.position();
  Quaternion rot = t.rotation();
  const auto& centers = set.centers();
  const auto& sizes = set.sizes();
  const auto& rotations = set.rotations();
  size_t n = std::min(centers.size(), sizes.size());
  if (centers.size() != sizes.size() || (!rotations.empty() && rotations.size() != centers.size())) {
    Log::Error("StaticBoxSet on '" + set.name() + "': " + std::to_string(centers.size()) + " centers, " +
               std::to_string(sizes.size()) + " sizes and " + std::to_string(rotations.size()) +
               " rotations; the lists must have the same length (rotations may be empty)");
  }
  s.boxShapes.clear();
  s.scale = scale;
  const PhysicsMaterial& material = MaterialOf(set);
  int layer = set.gameObject().layer();
  s.layer = layer;
  s.boxes.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Vector3 half = Vector3::Max(Vector3::Scale(Abs(sizes[i]), as) * 0.5f, {1e-4f, 1e-4f, 1e-4f});
    // Boxes of one size (to a tenth of a millimetre) share a shape.
    std::array<int32_t, 3> key{static_cast<int32_t>(std::lround(half.x * 1e4f)),
                               static_cast<int32_t>(std::lround(half.y * 1e4f)),
                               static_cast<int32_t>(std::lround(half.z * 1e4f))};
    auto& shape = s.boxShapes[key];
    if (!shape) shape = std::make_unique<btBoxShape>(ToBt(half));
    btBoxShape* boxShape = shape.get();
    Quaternion q = rotations.size() > i ? rot * Quaternion::Euler(rotations[i]) : rot;
    auto body = NewBody();
    body->slot = &s;
    body->subIndex = static_cast<int>(i);
    body->layer = layer;
    body->material = material;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(boxShape);
    obj->setWorldTransform(MakeTransform(pos + rot * Vector3::Scale(centers[i], scale), q));
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    obj->setActivationState(ISLAND_SLEEPING);
    obj->setFriction(material.dynamicFriction);
    body->object = std::move(obj);
    AddBody(*body, kKindStatic);
    s.boxes.push_back(std::move(body));
  }
}

void PhysicsWorldImpl::BuildRigid(RigidState& r) {
  r.dirty = false;
  Rigidbody& rbc = *r.rigidbody;
  Transform& t = rbc.transform();
  btVector3 oldLinear(0, 0, 0), oldAngular(0, 0, 0);
  bool hadBody = r.body != nullptr;
  bool wasSleeping = false;
  if (hadBody) {
    oldLinear = r.rb()->getLinearVelocity();
    oldAngular = r.rb()->getAngularVelocity();
    wasSleeping = r.rb()->getActivationState() == ISLAND_SLEEPING;
    RemoveBody(*r.body);
  }
  // Parts in a stable order: the order they joined.
  Vector3 rootPos = t.position();
  Quaternion rootInv = Quaternion::Inverse(t.rotation());
  std::vector<ColliderSlot*> parts;
  for (ColliderSlot* s : r.parts) {
    if (s->shape) parts.push_back(s);
  }
  std::vector<Vector3> localPos(parts.size());
  std::vector<Quaternion> localRot(parts.size());
  float totalVolume = 0;
  Vector3 weighted;
  for (size_t i = 0; i < parts.size(); ++i) {
    btTransform pose = SlotPose(*parts[i]);
    localPos[i] = rootInv * (FromBt(pose.getOrigin()) - rootPos);
    localRot[i] = (rootInv * FromBt(pose.getRotation())).Normalized();
    totalVolume += parts[i]->volume;
    weighted += localPos[i] * parts[i]->volume;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i]->partPosition = localPos[i];
    parts[i]->partRotation = localRot[i];
  }
  if (rbc.automaticCenterOfMass_) {
    if (totalVolume > 0) {
      r.centerOfMass = weighted / totalVolume;
    } else if (!parts.empty()) {
      Vector3 sum;
      for (Vector3 p : localPos) sum += p;
      r.centerOfMass = sum / static_cast<float>(parts.size());
    } else {
      r.centerOfMass = {};
    }
    rbc.centerOfMass_ = r.centerOfMass;
  } else {
    r.centerOfMass = rbc.centerOfMass_;
  }

  float mass = std::max(rbc.mass_, 1e-6f);
  btVector3 inertia(0, 0, 0);
  r.compound.reset();
  r.shape = nullptr;
  if (parts.empty()) {
    r.compound = std::make_unique<btEmptyShape>();
    inertia = btVector3(1, 1, 1) * (mass / 6.0f);
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
      Vector3 d = localPos[i] - r.centerOfMass;
      compound->addChildShape(MakeTransform(d, localRot[i]), parts[i]->shape.get());
      float share = totalVolume > 0 ? parts[i]->volume / totalVolume : 1.0f / parts.size();
      float m = mass * share;
      btVector3 li(0, 0, 0);
      parts[i]->shape->calculateLocalInertia(m, li);
      // Child inertia turned into the body frame (diagonal part), plus the parallel-axis term.
      btMatrix3x3 rot(ToBt(localRot[i]));
      for (int a = 0; a < 3; ++a) {
        float v = 0;
        for (int k = 0; k < 3; ++k) v += rot[a][k] * rot[a][k] * li[k];
        float da = d[a];
        v += m * (d.SqrMagnitude() - da * da);
        inertia[a] += v;
      }
    }
    bool centred = parts.size() == 1 && (localPos[0] - r.centerOfMass).SqrMagnitude() < 1e-12f &&
                   Quaternion::Angle(localRot[0], Quaternion{}) < 1e-3f;
    if (centred) {
      r.shape = parts[0]->shape.get();  // one collider at the centre of mass needs no compound
    } else {
      r.compound = std::move(compound);
    }
  }
  if (!r.shape) r.shape = r.compound.get();
  for (int a = 0; a < 3; ++a) inertia[a] = std::max(inertia[a], mass * 1e-4f);
  r.inertiaLocal = inertia;
  r.parts = parts;

  bool kinematic = rbc.isKinematic_;
  btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, r.shape,
                                                kinematic ? btVector3(0, 0, 0) : inertia);
  info.m_startWorldTransform = RigidPose(r);
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = 0.2f;
  info.m_angularSleepingThreshold = 0.2f;
  const PhysicsMaterial& material = parts.empty() ? PhysicsMaterial{} : MaterialOf(*parts[0]->collider);
  info.m_friction = material.dynamicFriction;
  info.m_restitution = material.bounciness;
  auto rb = std::make_unique<btRigidBody>(info);
  int kind = kKindMoving;
  if (kinematic) {
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setActivationState(DISABLE_DEACTIVATION);
    kind |= kKindKinematic;
  } else {
    kind |= kKindDynamic;
  }
  if (!rbc.useGravity_) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int c = rbc.constraints_;
  rb->setLinearFactor(
      btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  rb->setAngularFactor(
      btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
  if (rbc.continuous_ && !parts.empty()) {
    btVector3 lo, hi;
    r.shape->getAabb(btTransform::getIdentity(), lo, hi);
    float extent = (hi - lo).minAxis() == 0 ? (hi - lo).x() : (hi - lo)[(hi - lo).minAxis()];
    rb->setCcdMotionThreshold(extent * 0.5f);
    rb->setCcdSweptSphereRadius(extent * 0.4f);
  }
  auto body = r.body ? std::move(r.body) : NewBody();
  body->object = std::move(rb);
  body->rigid = &r;
  body->slot = nullptr;
  body->group = &r;
  body->layer = rbc.gameObject().layer();
  body->material = material;
  r.body = std::move(body);
  r.layer = r.body->layer;
  AddBody(*r.body, kind);
  btRigidBody* b = r.rb();
  if (!rbc.useGravity_) b->setGravity(btVector3(0, 0, 0));
  if (!kinematic) {
    btVector3 lf = b->getLinearFactor(), af = b->getAngularFactor();
    b->setLinearVelocity(oldLinear * lf);
    b->setAngularVelocity(oldAngular * af);
    if (rbc.hasPendingVelocity_) b->setLinearVelocity(ToBt(rbc.pendingVelocity_) * lf);
    if (rbc.hasPendingAngularVelocity_) b->setAngularVelocity(ToBt(rbc.pendingAngularVelocity_) * af);
    if (wasSleeping && !rbc.hasPendingVelocity_ && !rbc.hasPendingAngularVelocity_)
      b->setActivationState(ISLAND_SLEEPING);
  }
  rbc.hasPendingVelocity_ = rbc.hasPendingAngularVelocity_ = false;
  r.version = t.version();
  for (ColliderSlot* s : r.parts) s->version = s->collider->transform().version();
  r.kinematicMove = false;
  if (!hadBody) {
    rbc.previousPosition_ = rbc.currentPosition_ = t.position();
    rbc.previousRotation_ = rbc.currentRotation_ = t.rotation();
  }
}

void PhysicsWorldImpl::Sync() {
  if (!structureDirty) return;
  structureDirty = false;
  for (size_t i = 0; i < slots.size(); ++i) {
    ColliderSlot& s = *slots[i];
    if (!s.dirty) continue;
    s.dirty = false;
    DetachSlot(s);
    Collider& c = *s.collider;
    if (dynamic_cast<StaticBoxSet*>(&c)) {
      s.role = ColliderSlot::Role::BoxSet;
      BuildBoxSet(s);
      s.version = c.transform().version();
      continue;
    }
    BuildSlotShape(s);
    s.version = c.transform().version();
    if (dynamic_cast<CharacterController*>(&c)) {
      s.role = ColliderSlot::Role::Character;
      BuildStandalone(s);
    } else if (c.isTrigger()) {
      s.role = ColliderSlot::Role::Trigger;
      BuildStandalone(s);
    } else if (RigidState* r = OwnerRigid(c)) {
      s.role = ColliderSlot::Role::Part;
      s.rigid = r;
      r->parts.push_back(&s);
      r->dirty = true;
    } else {
      s.role = ColliderSlot::Role::Static;
      BuildStandalone(s);
    }
  }
  for (auto& r : rigids) {
    if (r->dirty) BuildRigid(*r);
  }
  // Building may have flagged more work (a rigid body rebuilt marks nothing new, but be safe).
  if (structureDirty) Sync();
}

// ---- impl: stepping -------------------------------------------------------------------------------

void PhysicsWorldImpl::PlaceSlot(ColliderSlot& s) {
  Transform& t = s.collider->transform();
  s.version = t.version();
  Vector3 scale = t.lossyScale();
  if (scale != s.scale) {
    s.dirty = true;
    structureDirty = true;
    return;
  }
  if (s.role == ColliderSlot::Role::BoxSet) {
    s.dirty = true;
    structureDirty = true;
    return;
  }
  if (!s.body) return;
  s.body->object->setWorldTransform(SlotPose(s));
  world.updateSingleAabb(s.body->object.get());
}

void PhysicsWorldImpl::PushTransforms() {
  for (auto& rp : rigids) {
    RigidState& r = *rp;
    if (!r.body) continue;
    Rigidbody& rbc = *r.rigidbody;
    Transform& t = rbc.transform();
    int layer = rbc.gameObject().layer();
    if (layer != r.layer) {
      r.layer = layer;
      RefreshFilter(*r.body, layer);
    }
    for (ColliderSlot* s : r.parts) {
      Transform& pt = s->collider->transform();
      if (pt.version() == s->version) continue;
      s->version = pt.version();
      // Rebuild when a part moved relative to its body, changed size, or left it; a part that only
      // went along with its body changes nothing.
      bool changed = pt.lossyScale() != s->scale;
      if (!changed && &pt != &t) {
        Quaternion rootInv = Quaternion::Inverse(t.rotation());
        btTransform pose = SlotPose(*s);
        Vector3 lp = rootInv * (FromBt(pose.getOrigin()) - t.position());
        Quaternion lq = rootInv * FromBt(pose.getRotation());
        changed = (lp - s->partPosition).SqrMagnitude() > 1e-8f || Quaternion::Angle(lq, s->partRotation) > 1e-3f ||
                  OwnerRigid(*s->collider) != &r;
      }
      if (changed) {
        s->dirty = true;
        structureDirty = true;
      }
    }
    if (t.version() == r.version) continue;
    r.version = t.version();
    btRigidBody* b = r.rb();
    btTransform pose = RigidPose(r);
    if (rbc.isKinematic_) {
      b->setWorldTransform(pose);  // Bullet derives the push velocity from the move
    } else {
      b->setCenterOfMassTransform(pose);
      b->setInterpolationWorldTransform(pose);
      b->activate(true);
      rbc.previousPosition_ = rbc.currentPosition_ = t.position();
      rbc.previousRotation_ = rbc.currentRotation_ = t.rotation();
    }
    world.updateSingleAabb(b);
  }
  for (auto& sp : slots) {
    ColliderSlot& s = *sp;
    if (s.role == ColliderSlot::Role::Pending || s.role == ColliderSlot::Role::Part) continue;
    int layer = s.collider->gameObject().layer();
    if (layer != s.layer) {
      s.layer = layer;
      if (s.body) RefreshFilter(*s.body, layer);
      for (auto& b : s.boxes) RefreshFilter(*b, layer);
    }
    if (s.collider->transform().version() != s.version) PlaceSlot(s);
  }
  if (structureDirty) Sync();
}

void PhysicsWorldImpl::ApplyForces(float step) {
  for (auto& rp : rigids) {
    RigidState& r = *rp;
    Rigidbody& c = *r.rigidbody;
    if (!r.body) continue;
    btRigidBody* b = r.rb();
    if (c.isKinematic_) {
      c.force_ = c.acceleration_ = c.impulse_ = c.velocityChange_ = {};
      c.torque_ = c.angularAcceleration_ = c.angularImpulse_ = c.angularVelocityChange_ = {};
      r.preLinear = b->getLinearVelocity();
      r.preAngular = b->getAngularVelocity();
      continue;
    }
    bool pushed = c.force_ != Vector3{} || c.acceleration_ != Vector3{} || c.impulse_ != Vector3{} ||
                  c.velocityChange_ != Vector3{} || c.torque_ != Vector3{} || c.angularAcceleration_ != Vector3{} ||
                  c.angularImpulse_ != Vector3{} || c.angularVelocityChange_ != Vector3{};
    if (pushed) b->activate(true);
    if (!b->isActive()) {
      r.preLinear = r.preAngular = btVector3(0, 0, 0);
      continue;
    }
    btVector3 v = b->getLinearVelocity() * (1.0f / (1.0f + c.drag_ * step));
    btVector3 w = b->getAngularVelocity() * (1.0f / (1.0f + c.angularDrag_ * step));
    if (pushed) {
      float invMass = 1.0f / std::max(c.mass_, 1e-6f);
      Vector3 dv = (c.force_ * invMass + c.acceleration_) * step + c.impulse_ * invMass + c.velocityChange_;
      const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
      btVector3 dw = invI * ToBt(c.torque_ * step + c.angularImpulse_) +
                     ToBt(c.angularAcceleration_ * step + c.angularVelocityChange_);
      v += ToBt(dv);
      w += dw;
      c.force_ = c.acceleration_ = c.impulse_ = c.velocityChange_ = {};
      c.torque_ = c.angularAcceleration_ = c.angularImpulse_ = c.angularVelocityChange_ = {};
    }
    v *= b->getLinearFactor();
    w *= b->getAngularFactor();
    b->setLinearVelocity(v);
    b->setAngularVelocity(w);
    r.preLinear = v;
    r.preAngular = w;
  }
}

void PhysicsWorldImpl::PullTransforms() {
  for (auto& rp : rigids) {
    RigidState& r = *rp;
    if (!r.body) continue;
    Rigidbody& c = *r.rigidbody;
    Transform& t = c.transform();
    c.previousPosition_ = c.currentPosition_;
    c.previousRotation_ = c.currentRotation_;
    btRigidBody* b = r.rb();
    if (!c.isKinematic_ && b->isActive()) {
      const btTransform& pose = b->getWorldTransform();
      Quaternion q = FromBt(pose.getRotation()).Normalized();
      Vector3 p = FromBt(pose.getOrigin()) - q * r.centerOfMass;
      t.SetPositionAndRotation(p, q);
      r.version = t.version();
      for (ColliderSlot* s : r.parts) s->version = s->collider->transform().version();
    }
    c.currentPosition_ = t.position();
    c.currentRotation_ = t.rotation();
  }
}

// ---- impl: events ---------------------------------------------------------------------------------

namespace {

struct PendingEvent {
  enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
  Kind kind;
  PairKey key;
  Handle<Collider> a, b;
  Vector3 relativeVelocity;             // a minus b
  std::vector<ContactPoint> contactsA;  // as seen from a (normals toward a)
};

struct Receivers {
  std::vector<Handle<Component>> list;
  void Collect(GameObject* go) {
    if (!go) return;
    for (auto& c : go->components()) {
      if (!c->destroyed() && dynamic_cast<PhysicsListener*>(c.get())) list.emplace_back(c.get());
    }
  }
};

// Listeners on the collider's object and, when different, on its body's object.
void CollectReceivers(Collider* c, Receivers& out) {
  if (!c) return;
  out.Collect(&c->gameObject());
  if (Rigidbody* rb = c->attachedRigidbody()) {
    if (&rb->gameObject() != &c->gameObject() && !dynamic_cast<CharacterController*>(c)) out.Collect(&rb->gameObject());
  }
}

}  // namespace

bool PhysicsWorldImpl::HasListeners(Collider& c) {
  ColliderSlot* s = c.slot_;
  GameObject& go = c.gameObject();
  // The body a part belongs to, or the one a trigger rides on.
  const RigidState* owner =
      s ? (s->rigid ? s->rigid : (s->body ? static_cast<const RigidState*>(s->body->group) : nullptr)) : nullptr;
  Rigidbody* rb = owner ? owner->rigidbody : nullptr;
  GameObject* body = rb && &rb->gameObject() != &go ? &rb->gameObject() : nullptr;
  // Component lists rarely change: the count of components is the cache's key.
  size_t stamp = go.components().size() + (body ? body->components().size() << 16 : 0);
  if (s && s->listenerStamp == stamp) return s->hasListeners;
  bool any = false;
  for (GameObject* o : {&go, body}) {
    if (!o) continue;
    for (auto& comp : o->components()) any = any || dynamic_cast<PhysicsListener*>(comp.get()) != nullptr;
  }
  if (s) {
    s->listenerStamp = stamp;
    s->hasListeners = any;
  }
  return any;
}

void PhysicsWorldImpl::GatherEvents() {
  ++stepIndex;
  current.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
    int n = pm->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    bool trigger = ((o0->getUserIndex() | o1->getUserIndex()) & kKindTrigger) != 0;
    bool active = o0->isActive() || o1->isActive();
    auto* b0 = static_cast<const PhysicsBody*>(o0->getUserPointer());
    auto* b1 = static_cast<const PhysicsBody*>(o1->getUserPointer());
    // Bodies of several colliders tell the collider per contact point; others need one look-up.
    bool perPoint = (b0 && b0->rigid && b0->rigid->compound) || (b1 && b1->rigid && b1->rigid->compound);
    Collider* fixed0 = nullptr;
    Collider* fixed1 = nullptr;
    if (!perPoint) {
      int sub = -1;
      fixed0 = HitCollider(o0, -1, sub);
      fixed1 = HitCollider(o1, -1, sub);
      if (!fixed0 || !fixed1 || fixed0 == fixed1) continue;
    }
    float limit = trigger ? 0.0f : 0.02f;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& p = pm->getContactPoint(i);
      if (p.getDistance() > limit) continue;
      Collider* c0 = fixed0;
      Collider* c1 = fixed1;
      if (perPoint) {
        int sub = -1;
        c0 = HitCollider(o0, p.m_index0, sub);
        c1 = HitCollider(o1, p.m_index1, sub);
        if (!c0 || !c1 || c0 == c1) continue;
      }
      bool swap = c0->instanceId() > c1->instanceId();
      PairKey key{swap ? c1->instanceId() : c0->instanceId(), swap ? c0->instanceId() : c1->instanceId()};
      auto [it, added] = current.try_emplace(key);
      CurrentPair& cur = it->second;
      if (added) {
        cur.a = Handle<Collider>(swap ? c1 : c0);
        cur.b = Handle<Collider>(swap ? c0 : c1);
        cur.trigger = trigger;
        cur.active = active;
        cur.listened = HasListeners(*c0) || HasListeners(*c1);
        cur.touching = trigger;
        cur.contactsA.clear();
        if (!trigger) {
          btVector3 v0 = b0 && b0->rigid ? b0->rigid->preLinear : btVector3(0, 0, 0);
          btVector3 v1 = b1 && b1->rigid ? b1->rigid->preLinear : btVector3(0, 0, 0);
          cur.relativeVelocity = FromBt(swap ? v1 - v0 : v0 - v1);
        }
      }
      if (!trigger) {
        cur.touching = cur.touching || p.getDistance() < 0.005f;
        if (!cur.listened) continue;
        // m_normalWorldOnB points from body 1 toward body 0.
        Vector3 normal = FromBt(p.m_normalWorldOnB);
        ContactPoint cp;
        cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        cp.normal = swap ? -normal : normal;
        cp.separation = p.getDistance();
        cur.contactsA.push_back(cp);
      }
    }
  }
  std::vector<PendingEvent> events;
  for (auto& [key, cur] : current) {
    auto it = pairs.find(key);
    bool known = it != pairs.end();
    if (!known && !cur.touching) continue;  // a collision counts as new only once it really touches
    if (known) it->second.seenStep = stepIndex;
    // Both asleep: the pair lasts, quietly. Nobody listening: only the bookkeeping.
    if (known && (!cur.active || !cur.listened)) continue;
    if (!known) pairs[key] = PairState{cur.a, cur.b, cur.trigger, stepIndex};
    if (!cur.listened) continue;
    PendingEvent e;
    e.key = key;
    e.a = cur.a;
    e.b = cur.b;
    e.relativeVelocity = cur.relativeVelocity;
    e.contactsA = std::move(cur.contactsA);
    if (!known) {
      e.kind = cur.trigger ? PendingEvent::TriggerEnter : PendingEvent::CollisionEnter;
    } else {
      e.kind = cur.trigger ? PendingEvent::TriggerStay : PendingEvent::CollisionStay;
    }
    events.push_back(std::move(e));
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.seenStep == stepIndex) {
      ++it;
      continue;
    }
    PendingEvent e;
    e.kind = it->second.trigger ? PendingEvent::TriggerExit : PendingEvent::CollisionExit;
    e.key = it->first;
    e.a = it->second.a;
    e.b = it->second.b;
    events.push_back(std::move(e));
    it = pairs.erase(it);
  }
  if (events.empty()) return;
  std::sort(events.begin(), events.end(), [](const PendingEvent& x, const PendingEvent& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.key.a != y.key.a) return x.key.a < y.key.a;
    return x.key.b < y.key.b;
  });

  for (PendingEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      Handle<Collider> self = side == 0 ? e.a : e.b;
      Handle<Collider> other = side == 0 ? e.b : e.a;
      Collider* selfC = self.get();
      Collider* otherC = other.get();
      if (!selfC || !otherC) continue;  // a destroyed collider neither gets nor causes events
      Receivers receivers;
      CollectReceivers(selfC, receivers);
      if (receivers.list.empty()) continue;
      Collision collision;
      bool isCollision = e.kind >= PendingEvent::CollisionEnter;
      if (isCollision) {
        collision.thisCollider = self;
        collision.collider = other;
        collision.rigidbody = Handle<Rigidbody>(otherC->attachedRigidbody());
        collision.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        collision.contacts = e.contactsA;
        if (side == 1) {
          for (auto& cp : collision.contacts) cp.normal = -cp.normal;
        }
      }
      for (auto& h : receivers.list) {
        Component* comp = h.get();
        if (!comp || !comp->gameObject().activeInHierarchy()) continue;
        Collider* otherNow = other.get();
        if (!otherNow) break;
        auto* listener = dynamic_cast<PhysicsListener*>(comp);
        static const char* const kHooks[] = {"OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit",
                                             "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
        engine.Guarded(comp, kHooks[e.kind], [&] {
          switch (e.kind) {
            case PendingEvent::TriggerEnter: listener->OnTriggerEnter(*otherNow); break;
            case PendingEvent::TriggerStay: listener->OnTriggerStay(*otherNow); break;
            case PendingEvent::TriggerExit: listener->OnTriggerExit(*otherNow); break;
            case PendingEvent::CollisionEnter: listener->OnCollisionEnter(collision); break;
            case PendingEvent::CollisionStay: listener->OnCollisionStay(collision); break;
            case PendingEvent::CollisionExit: listener->OnCollisionExit(collision); break;
          }
        });
      }
    }
  }
}

// ---- impl: hit resolution -------------------------------------------------------------------------

Collider* PhysicsWorldImpl::HitCollider(const btCollisionObject* co, int childIndex, int& subIndex) const {
  subIndex = -1;
  auto* b = static_cast<const PhysicsBody*>(co->getUserPointer());
  if (!b) return nullptr;
  Collider* c = nullptr;
  if (b->rigid) {
    const auto& parts = b->rigid->parts;
    if (parts.empty()) return nullptr;
    size_t i = childIndex >= 0 && static_cast<size_t>(childIndex) < parts.size() ? childIndex : 0;
    c = parts[i]->collider;
  } else if (b->slot) {
    c = b->slot->collider;
    if (b->subIndex >= 0) {
      subIndex = b->subIndex;
    } else if (b->slot->mesh) {
      subIndex = childIndex;
    }
  }
  if (!c || c->destroyed()) return nullptr;
  return c;
}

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
      q[axis] = std::clamp(p[axis], -half, half);
      float r = cap->getRadius();
      return (p - q).length2() < r * r;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      btGjkEpaSolver2::sResults results;
      return btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(shape), pose, results) < 0;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        if (ShapeContains(compound->getChildShape(i), pose * compound->getChildTransform(i), point)) return true;
      }
      return false;
    }
    default: return false;
  }
}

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

// ---- PhysicsWorld -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<detail::PhysicsWorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->world.setGravity(detail::ToBt(gravity));
  for (auto& r : impl_->rigids) {
    if (r->body && r->rigidbody->useGravity()) {
      r->rb()->setGravity(detail::ToBt(gravity));
      r->rb()->activate(true);
    }
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("layer out of range");
  uint32_t& ma = impl_->matrix[a];
  uint32_t& mb = impl_->matrix[b];
  if (ignore) {
    ma &= ~(1u << b);
    mb &= ~(1u << a);
  } else {
    ma |= 1u << b;
    mb |= 1u << a;
  }
  auto refresh = [&](detail::PhysicsBody& body) {
    if (body.layer == a || body.layer == b) impl_->RefreshFilter(body, body.layer);
  };
  for (auto& r : impl_->rigids) {
    if (r->body) refresh(*r->body);
  }
  for (auto& s : impl_->slots) {
    if (s->body) refresh(*s->body);
    for (auto& box : s->boxes) refresh(*box);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->matrix[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  return impl_->matrix[layer];
}

void PhysicsWorld::LoadSettings(const std::filesystem::path& file) {
  nlohmann::json json = ReadJsonFile(file.string());
  std::string where = file.string();
  if (!json.is_object()) throw std::runtime_error(where + ": expected an object with an \"ignore\" list");
  for (auto& [key, value] : json.items()) {
    if (key != "ignore" && key != "gravity") throw std::runtime_error(where + ": unknown key \"" + key + "\"");
  }
  if (json.contains("gravity")) {
    const auto& g = json["gravity"];
    if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number()) {
      throw std::runtime_error(where + ": \"gravity\" must be [x, y, z]");
    }
    SetGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
  }
  if (!json.contains("ignore")) return;
  const auto& list = json["ignore"];
  if (!list.is_array()) throw std::runtime_error(where + ": \"ignore\" must be a list of [layer, layer] pairs");
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& pair = list[i];
    std::string place = where + ": ignore[" + std::to_string(i) + "]";
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      throw std::runtime_error(place + " must be a pair of layer names");
    }
    // "*" stands for every layer.
    auto resolve = [&](const std::string& name) {
      if (name == "*") return -2;
      int layer = Layers::NameToLayer(name);
      if (layer < 0) throw std::runtime_error(place + ": unknown layer \"" + name + "\"");
      return layer;
    };
    int a = resolve(pair[0].get<std::string>());
    int b = resolve(pair[1].get<std::string>());
    for (int la = a == -2 ? 0 : a; la <= (a == -2 ? 31 : a); ++la) {
      for (int lb = b == -2 ? 0 : b; lb <= (b == -2 ? 31 : b); ++lb) IgnoreLayerCollision(la, lb, true);
    }
  }
}

void PhysicsWorld::AddMaterial(std::string name, const PhysicsMaterial& material) {
  impl_->materials[std::move(name)] = material;
}

const PhysicsMaterial* PhysicsWorld::FindMaterial(std::string_view name) {
  std::string key(name);
  if (auto it = impl_->materials.find(key); it != impl_->materials.end()) return &it->second;
  if (impl_->missingMaterials.count(key)) return nullptr;
  auto file = engine_.resources().Find(name, ResourceKind::Json);
  if (!file) {
    impl_->missingMaterials[key] = true;
    Log::Warning("Physics material '" + key + "' not found; using the default material");
    return nullptr;
  }
  nlohmann::json json = ReadJsonFile(file->string());
  std::string where = file->string();
  PhysicsMaterial m;
  auto number = [&](const char* field, float& out) {
    if (!json.contains(field)) return;
    if (!json[field].is_number()) throw std::runtime_error(where + ": \"" + field + "\" must be a number");
    out = json[field].get<float>();
  };
  auto combine = [&](const char* field, PhysicsCombine& out) {
    if (!json.contains(field)) return;
    if (json[field].is_string()) {
      for (int i = 0; i < 4; ++i) {
        if (json[field].get<std::string>() == detail::kCombineNames[i]) {
          out = static_cast<PhysicsCombine>(i);
          return;
        }
      }
    }
    throw std::runtime_error(where + ": \"" + field + "\" must be one of Average, Minimum, Multiply, Maximum");
  };
  if (!json.is_object()) throw std::runtime_error(where + ": expected an object");
  number("dynamicFriction", m.dynamicFriction);
  number("staticFriction", m.staticFriction);
  number("bounciness", m.bounciness);
  combine("frictionCombine", m.frictionCombine);
  combine("bounceCombine", m.bounceCombine);
  return &(impl_->materials[key] = m);
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
  impl_->PushTransforms();
}

void PhysicsWorld::Step(float step) {
  if (step <= 0) return;
  SyncTransforms();
  impl_->ApplyForces(step);
  impl_->world.stepSimulation(step, 0, step);
  impl_->PullTransforms();
  ++stepCount_;
  impl_->GatherEvents();
}

size_t PhysicsWorld::bodyCount() const { return static_cast<size_t>(impl_->world.getNumCollisionObjects()); }

PhysicsWorld& Physics::World() {
  Engine* e = Engine::Current();
  if (!e) throw std::logic_error("Physics used with no engine running");
  return EnablePhysics(*e);
}

// ---- value helpers ----------------------------------------------------------------------------------

Collider* RaycastHit::GetCollider() const { return collider.get(); }

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}
GameObject* Collision::gameObject() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}
Transform* Collision::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}
GameObject* ControllerColliderHit::gameObject() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}
Transform* ControllerColliderHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

}  // namespace eng
