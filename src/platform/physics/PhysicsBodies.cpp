// Bodies and shapes: colliders and rigid bodies joining and leaving the world, their Bullet shapes and
// objects built from the components, and the mass properties of compound bodies.
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"

namespace eng::detail {
namespace {

// Turns collider and rigid body components into Bullet shapes and collision objects, and takes
// them out of the world again. Adding or changing a component mostly marks its slot or rigid state
// dirty and sets structureDirty; Sync later builds in a fixed order: slots, then rigid bodies,
// then box groups. A slot's role decides whether it stands alone, joins a rigid body's parts or
// fills ground squares shared with other box sets. Bullet holds plain pointers to the shapes and
// objects owned here, so the order of removing, freeing and rebuilding matters throughout.
float AbsMax(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> MakeHull(const std::vector<Vector3>& vertices, Vector3 scale) {
  auto hull = std::make_unique<btConvexHullShape>();
  // The false puts off the bounds update for single points; recalcLocalAabb then does it once for
  // the whole hull.
  for (Vector3 v : vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
  hull->recalcLocalAabb();
  hull->setMargin(0.01f);
  if (vertices.size() > 64) {
    // Large meshes become a hull of at most a few dozen points: cheaper to collide, close enough.
    btShapeHull reducer(hull.get());
    reducer.buildHull(hull->getMargin());
    auto small = std::make_unique<btConvexHullShape>();
    // The points are copied, since the reducer and the full hull are both gone once this returns.
    for (int i = 0; i < reducer.numVertices(); ++i) small->addPoint(reducer.getVertexPointer()[i], false);
    small->recalcLocalAabb();
    small->setMargin(0.01f);
    return small;
  }
  return hull;
}

// A static object that never wakes, as the boxes of a StaticBoxSet stand in the world.
std::unique_ptr<btCollisionObject> StaticBoxObject(btCollisionShape* shape, const btTransform& pose,
                                                   const PhysicsMaterial& material) {
  // Takes no ownership of the shape: the caller must keep it alive for as long as the object uses
  // it.
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(shape);
  obj->setWorldTransform(pose);
  obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  obj->setActivationState(ISLAND_SLEEPING);
  obj->setFriction(material.dynamicFriction);
  return obj;
}

}  // namespace

// ---- impl: bodies ---------------------------------------------------------------------------------

std::unique_ptr<PhysicsBody> PhysicsWorldImpl::NewBody() {
  auto b = std::make_unique<PhysicsBody>();
  b->id = nextBodyId++;
  return b;
}

// Expects the object, its shape and the layer to be set. The user pointer leads from a Bullet
// object back to its PhysicsBody and the user index carries the kind bits; GatherEvents reads
// both, and RefreshFilter takes the kind back from the index.
void PhysicsWorldImpl::AddBody(PhysicsBody& b, int kind) {
  btCollisionObject* o = b.object.get();
  o->setUserPointer(&b);
  o->setUserIndex(kind);
  // Layer n becomes group bit n, so layer 3 gives 8, and the mask is that layer's row of the
  // matrix. Shifting an unsigned 1 keeps layer 31 well defined.
  int group = static_cast<int>(1u << b.layer);
  int mask = static_cast<int>(matrix[b.layer]);
  if (auto* rb = btRigidBody::upcast(o)) {
    world.addRigidBody(rb, group, mask);
  } else {
    world.addCollisionObject(o, group, mask);
  }
}

// Harmless for a body that is not in the world, which shows in its missing broadphase handle. The
// object stays allocated; freeing it is up to the caller.
void PhysicsWorldImpl::RemoveBody(PhysicsBody& b) {
  if (!b.object || !b.object->getBroadphaseHandle()) return;
  // Whatever rested on it wakes up and falls.
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    // This has to come before the removal, which drops the object's manifolds and with them the
    // record of what touched it.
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

// A body outside the world just records the layer, which AddBody later turns into group and mask.
// Unlike RemoveBody, this wakes the body itself and not its neighbours.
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

// Falls back to a default material when the collider names none or the name is not found, so
// callers need no null test.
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

// Finds the nearest registered rigid body, starting at the collider's own object and climbing the
// parents. A Rigidbody that is not registered is passed over and the search goes on upward.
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

// Relies on scaledCenter, so BuildSlotShape must have run first. The center is scaled there and
// only rotated here: a center of (1, 0, 0) under scale 2 lies 2 units along the object's turned x
// axis.
btTransform PhysicsWorldImpl::SlotPose(const ColliderSlot& s) const {
  const Transform& t = s.collider->transform();
  Quaternion q = t.rotation();
  // A character's capsule stays upright whatever its object does.
  if (s.role == ColliderSlot::Role::Character) return MakeTransform(t.position() + q * s.scaledCenter, Quaternion{});
  return MakeTransform(t.position() + q * s.scaledCenter, q);
}

// Bullet puts a body's origin at its centre of mass, so this is the object's pose shifted by the
// rotated centerOfMass. An unrotated object at (5, 0, 0) with its centre at (0, 1, 0) gives an
// origin of (5, 1, 0).
btTransform PhysicsWorldImpl::RigidPose(const RigidState& r) const {
  const Transform& t = r.rigidbody->transform();
  Quaternion q = t.rotation();
  return MakeTransform(t.position() + q * r.centerOfMass, q);
}

// ---- impl: registration ---------------------------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider& c) {
  if (c.slot_) return;
  // The slot is held by unique_ptr, so raw pointers to it in the collider, a body's parts and the
  // box groups survive when slots grows or is reordered.
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  slot->object = &c.gameObject();
  slot->handle = Handle<Collider>(&c);
  slot->index = slots.size();
  c.slot_ = slot.get();
  // slots and watches run in parallel: entries at the same index belong together, so both must
  // grow, swap and shrink in step.
  watches.push_back({slot->object, -1, 0});  // checked in full at the next step
  slots.push_back(std::move(slot));
  structureDirty = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  // Detaching comes first, while the slot still exists, because the world, a rigid body's parts
  // and the box groups may refer to it.
  DetachSlot(*s);
  c.slot_ = nullptr;
  size_t index = s->index;
  // The last entry fills the gap: taking index 1 out of 4 moves entry 3 to 1 and corrects its
  // stored index. The order of slots is therefore not stable.
  if (index + 1 != slots.size()) {
    std::swap(slots[index], slots.back());
    std::swap(watches[index], watches.back());
    slots[index]->index = index;
  }
  slots.pop_back();
  watches.pop_back();
}

// Marks the slot and leaves the work to Sync, so several changes in between cost one rebuild.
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
  // From here on FindRigid knows this body, so the colliders marked below find it as their owner
  // when Sync rebuilds them.
  rigidIndex[&rb] = r.get();
  rigids.push_back(std::move(r));
  // Colliders below now belong to this body (or to a nearer one).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) ColliderChanged(*c);
  structureDirty = true;
}

// The former parts go back to Pending and dirty, so the next Sync gives them an owner higher up or
// makes them static.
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
  // The RigidState owns the body, so the body leaves the world before the state is erased below.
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

// Undoes what the slot's role put in place and leaves it Pending, though its shape is kept. Sync
// calls this before a rebuild and RemoveCollider before dropping the slot; a slot that holds
// nothing passes through unchanged.
void PhysicsWorldImpl::DetachSlot(ColliderSlot& s) {
  if (s.body) {
    RemoveBody(*s.body);
    s.body.reset();
  }
  for (auto& b : s.boxes) RemoveBody(*b);
  s.boxes.clear();
  // Group members index into boxPlaces, so the set leaves its groups before that list is emptied.
  LeaveBoxGroups(s);
  s.boxPlaces.clear();
  if (s.rigid) {
    auto& parts = s.rigid->parts;
    parts.erase(std::remove(parts.begin(), parts.end(), &s), parts.end());
    // The body was built with this part in its shape and mass; the flag makes Sync rebuild it
    // without.
    s.rigid->dirty = true;
    structureDirty = true;
    s.rigid = nullptr;
  }
  s.role = ColliderSlot::Role::Pending;
}

// ---- impl: building -------------------------------------------------------------------------------

void PhysicsWorldImpl::BuildSlotShape(ColliderSlot& s) {
  // The shape stays null when there is nothing usable, such as a mesh without vertices;
  // BuildStandalone and BuildRigid then pass over the slot.
  Collider& c = *s.collider;
  Transform& t = c.transform();
  ColliderShape d = c.Describe();
  Vector3 scale = t.lossyScale();
  // Sizes take the absolute scale, while the center keeps the sign and so lands on the mirrored
  // side under a negative scale.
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
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 3, 2)
      // becomes 1.5.
      s.shape = std::make_unique<btSphereShape>(std::max(1e-4f, d.radius * AbsMax(scale)));
      break;
    case ColliderShape::Type::Capsule: {
      int a = std::clamp(d.axis, 0, 2);
      // The two axes across the capsule scale its radius and its own axis the height. Radius 0.5
      // and height 2 along Y under scale (2, 3, 1) give radial 2, r 1, h 6 and a cylinder of 4.
      float radial = std::max(as[(a + 1) % 3], as[(a + 2) % 3]);
      float r = std::max(1e-4f, d.radius * radial);
      // Bullet's capsule takes the length between the cap centres. Holding h to at least the
      // diameter keeps that length from going negative; at zero the capsule is a sphere.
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
      // Kept as triangles when no rigid body owns it and there is at least one full triangle.
      // Otherwise the case falls through to the hull, which includes a mesh with vertices but no
      // triangles.
      if (!OwnerRigid(c) && d.vertices && d.triangles && d.triangles->size() >= 3) {
        auto mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *d.vertices;
        const auto& tri = *d.triangles;
        // The bound leaves out one or two trailing indices that make no full triangle.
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
          // The BVH shape reads its triangles from this mesh through a pointer, so the slot keeps
          // the mesh alive beside the shape.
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

// Makes the single object of a character, a trigger or a static collider. The role must be set
// first, since it decides the kind, the flags and whether an owning body is looked up.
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
    // A trigger under a rigid body is not merged into that body's shape. It gets a kinematic
    // object of its own, and group remembers the body it rides on, so RemoveRigidbody and
    // RigidbodyChanged can find it.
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
      // Contacts are still recorded, so GatherEvents sees the overlap, but the solver pushes
      // nothing apart.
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
  // When the lists differ in length the error is logged and the shorter of centers and sizes
  // rules. A box without a rotation entry takes the object's own rotation.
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
  s.boxPlaces.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vector3 half = Vector3::Max(Vector3::Scale(Abs(sizes[i]), as) * 0.5f, {1e-4f, 1e-4f, 1e-4f});
    // Boxes of one size (to a tenth of a millimetre) share a shape.
    std::array<int32_t, 3> key{static_cast<int32_t>(std::lround(half.x * 1e4f)),
                               static_cast<int32_t>(std::lround(half.y * 1e4f)),
                               static_cast<int32_t>(std::lround(half.z * 1e4f))};
    // A half extent of 0.5 gives 5000 in the key, and 0.50004 rounds to the same. The first box
    // with a key fixes the exact size of the shared shape.
    auto& shape = s.boxShapes[key];
    if (!shape) shape = std::make_unique<btBoxShape>(ToBt(half));
    Quaternion q = rotations.size() > i ? rot * Quaternion::Euler(rotations[i]) : rot;
    s.boxPlaces[i] = {shape.get(), MakeTransform(pos + rot * Vector3::Scale(centers[i], scale), q)};
  }
  float cell = set.groupSize();
  // Written as a negation so that NaN takes this branch too, along with zero and negative sizes:
  // one body per box, told apart by subIndex.
  if (!(cell > 0)) {
    s.boxes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      auto body = NewBody();
      body->slot = &s;
      body->subIndex = static_cast<int>(i);
      body->layer = layer;
      body->material = material;
      body->object = StaticBoxObject(const_cast<btBoxShape*>(s.boxPlaces[i].shape), s.boxPlaces[i].pose, material);
      AddBody(*body, kKindStatic);
      s.boxes.push_back(std::move(body));
    }
    return;
  }
  // Bullet's per-step work grows with its object count, so the boxes go in by squares of the world's
  // ground plan: sets of one layer, material and group size share one compound object per square, and
  // the compound's own tree finds the boxes a query touches. Children keep their world poses under an
  // identity object pose, so every box stands exactly where a body of its own would.
  for (size_t i = 0; i < n; ++i) {
    const btVector3& c = s.boxPlaces[i].pose.getOrigin();
    // A box belongs to the square of its centre, even where it reaches beyond. With cell 16, x 20
    // falls in square 1, x 3 in 0 and x -3 in -1; a plain cast instead of floor would put the last
    // two together.
    BoxGroupKey key{layer, set.material(), cell, static_cast<int64_t>(std::floor(c.x() / cell)),
                    static_cast<int64_t>(std::floor(c.z() / cell))};
    auto& group = boxGroups[key];
    if (!group) group = std::make_unique<BoxGroup>();
    group->members.emplace_back(&s, static_cast<int>(i));
    group->dirty = true;
    // A set may put many boxes in one square, but the link between set and group is stored once,
    // in both directions.
    if (std::find(s.groups.begin(), s.groups.end(), group.get()) == s.groups.end()) {
      s.groups.push_back(group.get());
      group->sets.push_back(&s);
    }
  }
}

// Other sets in the same squares lose their compound as well, until RebuildBoxGroups makes it anew
// from the members that remain.
void PhysicsWorldImpl::LeaveBoxGroups(ColliderSlot& s) {
  for (BoxGroup* g : s.groups) {
    // Out of the world at once: the compound points at this set's box shapes.
    if (g->body) RemoveBody(*g->body);
    g->body.reset();
    g->shape.reset();
    auto& m = g->members;
    m.erase(std::remove_if(m.begin(), m.end(), [&](const auto& member) { return member.first == &s; }), m.end());
    g->sets.erase(std::remove(g->sets.begin(), g->sets.end(), &s), g->sets.end());
    g->dirty = true;
  }
  if (!s.groups.empty()) structureDirty = true;
  s.groups.clear();
}

// Runs after the slots are built, when boxPlaces is filled. Groups left without members are erased
// here and not in LeaveBoxGroups, so a set that is rebuilt can fill its old groups again.
void PhysicsWorldImpl::RebuildBoxGroups() {
  for (auto it = boxGroups.begin(); it != boxGroups.end();) {
    BoxGroup& g = *it->second;
    if (!g.dirty) {
      ++it;
      continue;
    }
    g.dirty = false;
    if (g.body) RemoveBody(*g.body);
    g.body.reset();
    g.shape.reset();
    if (g.members.empty()) {
      it = boxGroups.erase(it);
      continue;
    }
    g.shape = std::make_unique<btCompoundShape>(true, static_cast<int>(g.members.size()));
    // Children go in by member order, so child k of the compound is members[k].
    for (auto [slot, i] : g.members) {
      g.shape->addChildShape(slot->boxPlaces[i].pose, const_cast<btBoxShape*>(slot->boxPlaces[i].shape));
    }
    auto body = NewBody();
    body->boxGroup = &g;
    body->layer = it->first.layer;
    // The first member can speak for the rest, because the material name is part of the group's
    // key.
    body->material = MaterialOf(*g.members[0].first->collider);
    body->object = StaticBoxObject(g.shape.get(), btTransform::getIdentity(), body->material);
    AddBody(*body, kKindStatic);
    g.body = std::move(body);
    ++it;
  }
}

// Spreads the mass over the parts by volume. A centre given by the caller wins; without one it is
// the volume-weighted mean, or the plain mean when the parts have no volume.
MassProperties ComputeMassProperties(const std::vector<PartMass>& parts, float mass,
                                     std::optional<Vector3> centerOfMass) {
  MassProperties out;
  float totalVolume = 0;
  Vector3 weighted;
  for (const PartMass& p : parts) {
    totalVolume += p.volume;
    weighted += p.position * p.volume;
  }
  if (centerOfMass) {
    out.centerOfMass = *centerOfMass;
  } else if (totalVolume > 0) {
    out.centerOfMass = weighted / totalVolume;
  } else if (!parts.empty()) {
    Vector3 sum;
    for (const PartMass& p : parts) sum += p.position;
    out.centerOfMass = sum / static_cast<float>(parts.size());
  }
  btVector3& inertia = out.inertia;
  // mass / 6 is the moment of a solid cube with sides of 1, which stands in when there is no shape
  // to measure.
  if (parts.empty()) inertia = btVector3(1, 1, 1) * (mass / 6.0f);
  for (const PartMass& p : parts) {
    Vector3 d = p.position - out.centerOfMass;
    float share = totalVolume > 0 ? p.volume / totalVolume : 1.0f / parts.size();
    float m = mass * share;
    btVector3 li(0, 0, 0);
    p.shape->calculateLocalInertia(m, li);
    // Child inertia turned into the body frame (diagonal part), plus the parallel-axis term.
    btMatrix3x3 rot(ToBt(p.rotation));
    for (int a = 0; a < 3; ++a) {
      float v = 0;
      for (int k = 0; k < 3; ++k) v += rot[a][k] * rot[a][k] * li[k];
      float da = d[a];
      // Two parts of equal volume at x 0 and x 2 with mass 10 have their centre at x 1 and weigh 5
      // each. This term then adds 5 to y and z for each part and nothing to x.
      v += m * (d.SqrMagnitude() - da * da);
      inertia[a] += v;
    }
  }
  // Bullet reads a zero moment as an axis that cannot turn, so each axis gets a small floor in
  // proportion to the mass.
  for (int a = 0; a < 3; ++a) inertia[a] = std::max(inertia[a], mass * 1e-4f);
  return out;
}

// Builds a new Bullet body and carries over what must outlast the old one: velocity, sleep and the
// PhysicsBody with its id. The parts need their shapes first, which is why Sync builds slots
// before this.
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
  std::vector<PartMass> masses(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    btTransform pose = SlotPose(*parts[i]);
    // Undoes the object's position and rotation but not its scale, which is already worked into
    // the shapes and centers.
    localPos[i] = rootInv * (FromBt(pose.getOrigin()) - rootPos);
    localRot[i] = (rootInv * FromBt(pose.getRotation())).Normalized();
    parts[i]->partPosition = localPos[i];
    parts[i]->partRotation = localRot[i];
    masses[i] = {parts[i]->shape.get(), parts[i]->volume, localPos[i], localRot[i]};
  }
  // Bullet takes a body of mass 0 for a static one, so the mass is held just above.
  float mass = std::max(rbc.mass_, 1e-6f);
  MassProperties props = ComputeMassProperties(
      masses, mass, rbc.automaticCenterOfMass_ ? std::nullopt : std::optional<Vector3>(rbc.centerOfMass_));
  r.centerOfMass = props.centerOfMass;
  if (rbc.automaticCenterOfMass_) rbc.centerOfMass_ = r.centerOfMass;

  // The old compound can be freed here because RemoveBody has already taken its body out of the
  // world.
  r.compound.reset();
  r.shape = nullptr;
  if (parts.empty()) {
    r.compound = std::make_unique<btEmptyShape>();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
      // Children are shifted so that the compound's origin is the centre of mass, matching
      // RigidPose.
      compound->addChildShape(MakeTransform(localPos[i] - r.centerOfMass, localRot[i]), parts[i]->shape.get());
    }
    bool centred = parts.size() == 1 && (localPos[0] - r.centerOfMass).SqrMagnitude() < 1e-12f &&
                   Quaternion::Angle(localRot[0], Quaternion{}) < 1e-3f;
    // This also leaves r.compound null, which lets GatherEvents look the collider up once per
    // manifold instead of per point.
    if (centred) {
      r.shape = parts[0]->shape.get();  // one collider at the centre of mass needs no compound
    } else {
      r.compound = std::move(compound);
    }
  }
  if (!r.shape) r.shape = r.compound.get();
  btVector3 inertia = props.inertia;
  r.inertiaLocal = inertia;
  r.parts = parts;

  bool kinematic = rbc.isKinematic_;
  // Mass 0 keeps forces and contacts from moving a kinematic body; the computed inertia stays in
  // r.inertiaLocal.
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
  // Set before AddBody, because adding a rigid body hands it the world's gravity unless this flag
  // is on.
  if (!rbc.useGravity_) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int c = rbc.constraints_;
  rb->setLinearFactor(
      btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  rb->setAngularFactor(
      btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
  if (rbc.continuous_ && !parts.empty()) {
    btVector3 lo, hi;
    r.shape->getAabb(btTransform::getIdentity(), lo, hi);
    // Picks the smallest side of the bounds. For a 1 by 0.2 by 2 box, sweeping starts once it
    // moves more than 0.1 in a step, with a sphere of radius 0.08 that fits inside.
    float extent = (hi - lo).minAxis() == 0 ? (hi - lo).x() : (hi - lo)[(hi - lo).minAxis()];
    rb->setCcdMotionThreshold(extent * 0.5f);
    rb->setCcdSweptSphereRadius(extent * 0.4f);
  }
  // Reusing the PhysicsBody keeps its id across rebuilds. Assigning the new object below frees the
  // old btRigidBody, which has left the world by now.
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
    // Setting a velocity directly bypasses the factors, so frozen axes are zeroed by multiplying
    // here. A pending velocity replaces the carried one and also cancels the return to sleep.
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
  // A new body starts with previous and current pose equal; a rebuild leaves both as they are.
  if (!hadBody) {
    rbc.previousPosition_ = rbc.currentPosition_ = t.position();
    rbc.previousRotation_ = rbc.currentRotation_ = t.rotation();
  }
}

void PhysicsWorldImpl::Sync() {
  if (!structureDirty) return;
  // Cleared before the work starts, so that anything flagged during the build is noticed at the
  // end.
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
    // The order of these tests ranks the roles: a character stands alone even under a rigid body,
    // and a trigger is not merged into one.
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
  RebuildBoxGroups();
  // Building may have flagged more work (a rigid body rebuilt marks nothing new, but be safe).
  if (structureDirty) Sync();
}

}  // namespace eng::detail
