// The physics world itself: Bullet's set-up, the layer matrix, settings and materials, and the step
// (transforms in, forces, the simulation, poses out). Bodies, events and queries have files of their own.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectFile.h"

namespace eng {
namespace detail {
namespace {

// Pairs: the layer matrix both ways, at least one moving object, and something that reacts (a dynamic
// body or a trigger); never two parts of one group.
struct LayerFilter : btOverlapFilterCallback {
  // Bullet asks this for two objects whose boxes meet, and a custom callback replaces its built-in
  // group and mask test, so that test is made here as well. Refusing here is cheapest: the two
  // never become a pair and never reach the near phase.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    auto* c0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* c1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // The kinds of both sides are merged, so either object may supply either property. A kinematic
    // platform against a static wall has the moving bit but neither dynamic nor trigger, and is
    // refused; a trigger on static ground with a static wall lacks the moving bit, and is refused
    // too.
    int k = c0->getUserIndex() | c1->getUserIndex();
    if (!(k & kKindMoving) || !(k & (kKindDynamic | kKindTrigger))) return false;
    auto* b0 = static_cast<const PhysicsBody*>(c0->getUserPointer());
    auto* b1 = static_cast<const PhysicsBody*>(c1->getUserPointer());
    // A null group means "in no group", so two bodies without one must not count as being in the
    // same group.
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
  // Objects without a PhysicsBody behind them share one default material; it is static because a
  // reference to it is returned.
  static const PhysicsMaterial kDefault;
  auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
  return b ? b->material : kDefault;
}

// Static friction while the two surfaces barely slide, dynamic friction otherwise.
btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsMaterial& m0 = MaterialOfObject(o0);
  const PhysicsMaterial& m1 = MaterialOfObject(o1);
  // Only rigid bodies have a velocity to read; other collision objects count as standing still.
  btVector3 v0 = o0->getInternalType() == btCollisionObject::CO_RIGID_BODY
                     ? static_cast<const btRigidBody*>(o0)->getLinearVelocity()
                     : btVector3(0, 0, 0);
  btVector3 v1 = o1->getInternalType() == btCollisionObject::CO_RIGID_BODY
                     ? static_cast<const btRigidBody*>(o1)->getLinearVelocity()
                     : btVector3(0, 0, 0);
  // Squared length against 0.01 means a speed difference of 0.1 units per second. The linear
  // velocities of the whole bodies are compared, so spin at the contact point plays no part.
  bool sliding = (v0 - v1).length2() > 0.01f;
  // When the surfaces ask for different modes, the later one in the enum wins: Average, then
  // Minimum, Multiply, Maximum. Average against Multiply therefore multiplies. Reordering the enum
  // would change this precedence.
  PhysicsCombine mode = std::max(m0.frictionCombine, m1.frictionCombine);
  return sliding ? Combine(mode, m0.dynamicFriction, m1.dynamicFriction)
                 : Combine(mode, m0.staticFriction, m1.staticFriction);
}

// Uses the same precedence between modes as friction, but has one value per material, whatever the
// speed.
btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsMaterial& m0 = MaterialOfObject(o0);
  const PhysicsMaterial& m1 = MaterialOfObject(o1);
  return Combine(std::max(m0.bounceCombine, m1.bounceCombine), m0.bounciness, m1.bounciness);
}

// Bullet combines materials through two process-wide callbacks. They are ours while any world lives;
// when the last one goes, whatever was there before comes back (plain Bullet code in the same program
// then sees Bullet's own rules).
int gLiveWorlds = 0;
CalculateCombinedCallback gFrictionBefore = nullptr;
CalculateCombinedCallback gRestitutionBefore = nullptr;

void InstallMaterialCallbacks() {
  // Only the first world saves the old callbacks. A second one would save our own functions as the
  // "before" pair, and the last removal would then put those back.
  if (gLiveWorlds++ > 0) return;
  gFrictionBefore = gCalculateCombinedFrictionCallback;
  gRestitutionBefore = gCalculateCombinedRestitutionCallback;
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

void RemoveMaterialCallbacks() {
  // Must be called once for each InstallMaterialCallbacks; the count decides which call restores
  // the old pair.
  if (--gLiveWorlds > 0) return;
  gCalculateCombinedFrictionCallback = gFrictionBefore;
  gCalculateCombinedRestitutionCallback = gRestitutionBefore;
}

// Indexed by the numeric value of PhysicsCombine: FindMaterial casts the index of the matching
// name straight to the enum, so both must keep the same order and length.
const char* kCombineNames[] = {"Average", "Minimum", "Multiply", "Maximum"};

// What a collision object stands for in an ignored pair: its rigid body, or its own collider.
const Component* PairSide(const btCollisionObject* o) {
  // The rigid body is tried first, so every part of a compound gives the same side. An object with
  // neither a rigid body nor a slot, such as a compound of grouped boxes, gives null, which
  // Ignores takes as "no match".
  auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
  if (!b) return nullptr;
  if (b->rigid) return b->rigid->rigidbody;
  return b->slot ? b->slot->collider : nullptr;
}

const Component* PairSide(const Collider& c) {
  // An attached rigid body stands in for the collider, so one stored entry covers all parts of
  // that body.
  if (const Rigidbody* rb = c.attachedRigidbody()) return rb;
  return &c;
}

// The near phase of one pair; a pair that ignores each other keeps no contact points.
void IgnoringNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  // The cast holds because this callback is only set on the world's own dispatcher, which is a
  // PairDispatcher. The empty check after it spares each pair the search in the usual case of
  // nothing ignored.
  const PhysicsWorldImpl* impl = static_cast<PairDispatcher&>(dispatcher).impl;
  if (!impl->ignoredPairs.empty()) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (impl->Ignores(o0, o1)) {
      // The pair stays in Bullet's pair cache, so ignoring can be switched on and off without
      // re-adding bodies. Contact points found before the switch must be cleared, or they would
      // linger and still be solved. A pair that has not been through the near phase yet has no
      // algorithm and nothing to clear.
      if (pair.m_algorithm) {
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
      }
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

bool PhysicsWorldImpl::Ignores(const btCollisionObject* a, const btCollisionObject* b) const {
  // A linear search that takes the two sides in either order. A handle whose component is gone
  // yields null and cannot match, since both sides are known to be non-null by then.
  const Component* sa = PairSide(a);
  const Component* sb = PairSide(b);
  if (!sa || !sb) return false;
  for (const auto& [x, y] : ignoredPairs) {
    const Component* px = x.get();
    const Component* py = y.get();
    if ((px == sa && py == sb) || (px == sb && py == sa)) return true;
  }
  return false;
}

// ---- impl: construction -------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o) : owner(o), engine(o.engine()) {
  for (uint32_t& m : matrix) m = kAllLayers;
  world.setGravity(btVector3(0, -9.81f, 0));
  // Bullet then refreshes bounding boxes only for active objects. Code that moves an object by
  // hand has to call updateSingleAabb itself, as PlaceSlot and PushTransforms do; otherwise the
  // broadphase would keep looking for it at its old place.
  world.setForceUpdateAllAabbs(false);
  filter = std::make_unique<LayerFilter>();
  world.getPairCache()->setOverlapFilterCallback(filter.get());
  dispatcher.setNearCallback(&IgnoringNearCallback);
  InstallMaterialCallbacks();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Bodies leave the world here because the lists that own them are declared after `world` and so
  // are destroyed before it; Bullet's world would otherwise walk freed objects in its own
  // destructor. Components can outlive the world, so their back pointers are cleared as well.
  for (auto& r : rigids) {
    if (r->body) RemoveBody(*r->body);
    if (r->rigidbody) r->rigidbody->state_ = nullptr;
  }
  for (auto& s : slots) {
    if (s->body) RemoveBody(*s->body);
    for (auto& b : s->boxes) RemoveBody(*b);
    if (s->collider) s->collider->slot_ = nullptr;
  }
  for (auto& [key, group] : boxGroups) {
    if (group->body) RemoveBody(*group->body);
  }
  RemoveMaterialCallbacks();
}

// ---- impl: stepping -------------------------------------------------------------------------------

void PhysicsWorldImpl::PlaceSlot(ColliderSlot& s) {
  // Moves a standalone collider to where its transform now is. The version is recorded first, so
  // the same change is not handled twice even when the slot is only marked for a rebuild.
  Transform& t = s.collider->transform();
  s.version = t.version();
  Vector3 scale = t.lossyScale();
  // Scale is baked into the shape, so a new size needs a new shape, not just a new pose.
  if (scale != s.scale) {
    s.dirty = true;
    structureDirty = true;
    return;
  }
  // The boxes of a set are stored at their world places, one by one or in shared compounds, so
  // there is no single pose to move.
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
  // Rigid bodies come first, then the standalone colliders. Both loops compare transform versions
  // to find what moved since the last look, and anything that cannot be fixed by a new pose is
  // marked dirty for the Sync at the end.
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
      // A part on the body's own object cannot move relative to it. For the others the place in
      // the body's frame is worked out again: body at x = 10 and part at x = 11 give 1, and after
      // both move by 5 it is still 1, so nothing is rebuilt. The tolerance, 1e-8 squared, is a
      // distance of 1e-4. The owner check catches a part that was handed to another body without
      // moving.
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
    // Tested after the parts, because a part can move while its body stays where it is.
    if (t.version() == r.version) continue;
    r.version = t.version();
    btRigidBody* b = r.rb();
    btTransform pose = RigidPose(r);
    if (rbc.isKinematic_) {
      b->setWorldTransform(pose);  // Bullet derives the push velocity from the move
    } else {
      // A dynamic body is teleported: the interpolation pose is set too, so the jump is not taken
      // for motion, and the body is woken so that it does not go on sleeping in mid-air. Previous
      // and current pose are made equal, which leaves no stretch between the old place and the new
      // one to blend across.
      b->setCenterOfMassTransform(pose);
      b->setInterpolationWorldTransform(pose);
      b->activate(true);
      rbc.previousPosition_ = rbc.currentPosition_ = t.position();
      rbc.previousRotation_ = rbc.currentRotation_ = t.rotation();
    }
    world.updateSingleAabb(b);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    // `watches` and `slots` run in parallel: entry i of one must describe entry i of the other.
    SlotWatch& watch = watches[i];
    if (watch.object->layer() == watch.layer && watch.object->transform().version() == watch.version) continue;
    ColliderSlot& s = *slots[i];
    GameObject& object = *s.object;
    watch.layer = object.layer();
    watch.version = object.transform().version();
    // Parts follow their body above; pending slots are built at the next sync.
    if (s.role == ColliderSlot::Role::Pending || s.role == ColliderSlot::Role::Part) continue;
    int layer = object.layer();
    if (layer != s.layer) {
      s.layer = layer;
      if (s.body) RefreshFilter(*s.body, layer);
      for (auto& b : s.boxes) RefreshFilter(*b, layer);
      if (!s.groups.empty()) {  // its boxes move to the groups of the new layer
        s.dirty = true;
        structureDirty = true;
      }
    }
    // The slot keeps a version of its own, so an object whose layer alone changed is not placed
    // again.
    if (object.transform().version() != s.version) PlaceSlot(s);
  }
  // Done now, not at the next step, so that the simulation or query that follows works on the
  // rebuilt bodies.
  if (structureDirty) Sync();
}

void PhysicsWorldImpl::ApplyForces(float step) {
  for (auto& rp : rigids) {
    RigidState& r = *rp;
    Rigidbody& c = *r.rigidbody;
    if (!r.body) continue;
    btRigidBody* b = r.rb();
    if (c.isKinematic_) {
      // A kinematic body takes no forces. What was queued is dropped, so it does not burst out
      // later if the body turns dynamic.
      c.force_ = c.acceleration_ = c.impulse_ = c.velocityChange_ = {};
      c.torque_ = c.angularAcceleration_ = c.angularImpulse_ = c.angularVelocityChange_ = {};
      r.preLinear = b->getLinearVelocity();
      r.preAngular = b->getAngularVelocity();
      continue;
    }
    bool pushed = c.force_ != Vector3{} || c.acceleration_ != Vector3{} || c.impulse_ != Vector3{} ||
                  c.velocityChange_ != Vector3{} || c.torque_ != Vector3{} || c.angularAcceleration_ != Vector3{} ||
                  c.angularImpulse_ != Vector3{} || c.angularVelocityChange_ != Vector3{};
    // Waking comes before the activity test below; otherwise a push on a sleeping body would be
    // skipped.
    if (pushed) b->activate(true);
    if (!b->isActive()) {
      r.preLinear = r.preAngular = btVector3(0, 0, 0);
      continue;
    }
    // Drag divides by 1 + drag * step, so for drag of zero or more the velocity shrinks but never
    // changes sign, however large the drag. Drag 2 with a step of 0.5 halves it. Only the old
    // velocity is damped; this step's pushes are added afterwards.
    btVector3 v = b->getLinearVelocity() * (1.0f / (1.0f + c.drag_ * step));
    btVector3 w = b->getAngularVelocity() * (1.0f / (1.0f + c.angularDrag_ * step));
    if (pushed) {
      float invMass = 1.0f / std::max(c.mass_, 1e-6f);
      // Force and acceleration act over the step, impulse and velocity change at once; force and
      // impulse are divided by mass. With mass 2 and a step of 0.02, a force of 10 adds 0.1 to the
      // velocity and an impulse of 10 adds 5. The lower bound on mass prevents a division by zero.
      Vector3 dv = (c.force_ * invMass + c.acceleration_) * step + c.impulse_ * invMass + c.velocityChange_;
      const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
      // Torque and angular impulse go through the inverse inertia in world axes, the counterpart
      // of dividing by mass. The other two are already changes of angular velocity and skip it.
      btVector3 dw = invI * ToBt(c.torque_ * step + c.angularImpulse_) +
                     ToBt(c.angularAcceleration_ * step + c.angularVelocityChange_);
      v += ToBt(dv);
      w += dw;
      c.force_ = c.acceleration_ = c.impulse_ = c.velocityChange_ = {};
      c.torque_ = c.angularAcceleration_ = c.angularImpulse_ = c.angularVelocityChange_ = {};
    }
    // Setting a velocity directly bypasses Bullet's axis factors, so they are applied by hand; an
    // axis with factor 0 stays locked.
    v *= b->getLinearFactor();
    w *= b->getAngularFactor();
    b->setLinearVelocity(v);
    b->setAngularVelocity(w);
    // Kept because the solver changes the velocities, and collision events need those from before
    // the impact.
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
    // The last pose moves to "previous" for every built body, sleeping and kinematic ones too, so
    // a body that came to rest ends up with both poses equal.
    c.previousPosition_ = c.currentPosition_;
    c.previousRotation_ = c.currentRotation_;
    btRigidBody* b = r.rb();
    if (!c.isKinematic_ && b->isActive()) {
      const btTransform& pose = b->getWorldTransform();
      Quaternion q = FromBt(pose.getRotation()).Normalized();
      // Bullet's pose is that of the centre of mass, so the rotated offset is taken off to get the
      // object's origin. With a centre of mass at (0, 1, 0), no rotation and a Bullet origin at y
      // = 5, the object stands at y = 4.
      Vector3 p = FromBt(pose.getOrigin()) - q * r.centerOfMass;
      t.SetPositionAndRotation(p, q);
      // Our own write raises the transform versions. Recording them for the body and its parts
      // keeps the next PushTransforms from reading the result as a move by game code, which would
      // reset the interpolation poses and wake the body each step.
      r.version = t.version();
      for (ColliderSlot* s : r.parts) s->version = s->collider->transform().version();
    }
    c.currentPosition_ = t.position();
    c.currentRotation_ = t.rotation();
  }
}

}  // namespace detail

// ---- PhysicsWorld -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<detail::PhysicsWorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->world.setGravity(detail::ToBt(gravity));
  // Each Bullet body holds its own gravity, and the world's setter passes the new value on to
  // active bodies only. Sleeping ones get it here and are woken, so they respond to the change.
  for (auto& r : impl_->rigids) {
    if (r->body && r->rigidbody->useGravity()) {
      r->rb()->setGravity(detail::ToBt(gravity));
      r->rb()->activate(true);
    }
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The range check also protects the shifts below, as layers are bit numbers in a 32-bit mask.
  if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("layer out of range");
  uint32_t& ma = impl_->matrix[a];
  uint32_t& mb = impl_->matrix[b];
  if (ignore) {
    // Both rows change together to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of row
    // 3 and bit 3 of row 5. Passing the same layer twice is fine and stops that layer from
    // colliding with itself.
    ma &= ~(1u << b);
    mb &= ~(1u << a);
  } else {
    ma |= 1u << b;
    mb |= 1u << a;
  }
  auto refresh = [&](detail::PhysicsBody& body) {
    // Bullet keeps a copy of the mask with each object, so bodies already in the world have to be
    // refreshed; only those on the two layers are affected.
    if (body.layer == a || body.layer == b) impl_->RefreshFilter(body, body.layer);
  };
  for (auto& r : impl_->rigids) {
    if (r->body) refresh(*r->body);
  }
  for (auto& s : impl_->slots) {
    if (s->body) refresh(*s->body);
    for (auto& box : s->boxes) refresh(*box);
  }
  for (auto& [key, group] : impl_->boxGroups) {
    if (group->body) refresh(*group->body);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Unlike the setter, a bad layer is no error here: it simply counts as not ignored.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->matrix[a] & (1u << b)) == 0;
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  auto& pairs = impl_->ignoredPairs;
  const Component* sa = detail::PairSide(a);
  const Component* sb = detail::PairSide(b);
  // Pairs whose side went are forgotten, and so is this pair before it is added again.
  std::erase_if(pairs, [&](const auto& p) {
    const Component* x = p.first.get();
    const Component* y = p.second.get();
    return !x || !y || (x == sa && y == sb) || (x == sb && y == sa);
  });
  // Taking a pair off the list is done by the erase alone. Two parts of one rigid body have the
  // same side and are not stored, since they never collide with each other anyway.
  if (ignore && sa != sb) pairs.emplace_back(sa, sb);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  const Component* sa = detail::PairSide(a);
  const Component* sb = detail::PairSide(b);
  for (const auto& [x, y] : impl_->ignoredPairs) {
    if ((x.get() == sa && y.get() == sb) || (x.get() == sb && y.get() == sa)) return true;
  }
  return false;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
  // An unknown layer collides with nothing.
  if (layer < 0 || layer > 31) return 0;
  return impl_->matrix[layer];
}

void PhysicsWorld::LoadSettings(const std::filesystem::path& file) {
  nlohmann::json json = ReadJsonFile(file.string());
  std::string where = file.string();
  if (!json.is_object()) throw std::runtime_error(where + ": expected an object with an \"ignore\" list");
  for (auto& [key, value] : json.items()) {
    // Unknown keys are refused so that a misspelt one is reported instead of silently having no
    // effect.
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
      // -2 marks the wildcard, as real layers are zero or more and a negative lookup result is
      // already treated as an error.
      if (name == "*") return -2;
      int layer = Layers::NameToLayer(name);
      if (layer < 0) throw std::runtime_error(place + ": unknown layer \"" + name + "\"");
      return layer;
    };
    int a = resolve(pair[0].get<std::string>());
    int b = resolve(pair[1].get<std::string>());
    // A wildcard runs over 0 to 31, a named layer over itself alone: "*" with layer 4 makes 32
    // calls. Pairs are only ever added to the ignored ones, so loading a file does not bring back
    // collisions that were switched off before.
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
  // Registered materials are looked up before the list of missing ones, so a name that once failed
  // is found as soon as AddMaterial supplies it.
  if (auto it = impl_->materials.find(key); it != impl_->materials.end()) return &it->second;
  if (impl_->missingMaterials.count(key)) return nullptr;
  auto file = engine_.resources().Find(name, ResourceKind::Json);
  if (!file) {
    // Remembering the failure keeps later calls from searching the resources and logging again.
    impl_->missingMaterials[key] = true;
    Log::Warning("Physics material '" + key + "' not found; using the default material");
    return nullptr;
  }
  nlohmann::json json = ReadJsonFile(file->string());
  std::string where = file->string();
  PhysicsMaterial m;
  auto number = [&](const char* field, float& out) {
    // A field that is absent keeps the default from PhysicsMaterial, so a file may set just the
    // values it cares about.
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
  // Needed before the fields are read: `contains` is false on anything but an object, so a list
  // would otherwise pass as an all-default material.
  if (!json.is_object()) throw std::runtime_error(where + ": expected an object");
  number("dynamicFriction", m.dynamicFriction);
  number("staticFriction", m.staticFriction);
  number("bounciness", m.bounciness);
  combine("frictionCombine", m.frictionCombine);
  combine("bounceCombine", m.bounceCombine);
  // Stored only after every field has been accepted, so a file that throws leaves no half-read
  // entry. The pointer stays good as more materials are added, because unordered_map does not move
  // its elements.
  return &(impl_->materials[key] = m);
}

void PhysicsWorld::SyncTransforms() {
  // Pending colliders and bodies are built first, so that the transform pass already finds them;
  // that pass may call Sync again for what it marks dirty.
  impl_->Sync();
  impl_->PushTransforms();
}

void PhysicsWorld::Step(float step) {
  // A zero or negative step does nothing at all: no sync, no events, and the step count stays the
  // same.
  if (step <= 0) return;
  SyncTransforms();
  impl_->ApplyForces(step);
  // With zero as the maximum of substeps, Bullet simulates exactly once for the full `step` and
  // keeps no leftover time, so each call matches the one round of forces applied just before.
  impl_->world.stepSimulation(step, 0, step);
  impl_->PullTransforms();
  // Counted before the events go out, so a handler that asks for stepCount() sees this step
  // included.
  ++stepCount_;
  impl_->GatherEvents();
}

// Counts Bullet objects, not colliders: a rigid body with three parts is one.
size_t PhysicsWorld::bodyCount() const { return static_cast<size_t>(impl_->world.getNumCollisionObjects()); }

PhysicsWorld& Physics::World() {
  Engine* e = Engine::Current();
  if (!e) throw std::logic_error("Physics used with no engine running");
  // Goes through EnablePhysics, so the first use adds the world if the engine has none yet.
  return EnablePhysics(*e);
}

// ---- value helpers ----------------------------------------------------------------------------------

Collider* RaycastHit::GetCollider() const { return collider.get(); }

GameObject* RaycastHit::gameObject() const {
  // The hit holds a handle, so it may be kept after the query; once the collider is gone this
  // gives null. The accessors below work the same way.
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
