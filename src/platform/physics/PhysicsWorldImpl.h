#pragma once
// Internal to the physics library: the Bullet side of the world. Not for game code.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

namespace eng {
class PhysicsWorld;
class Engine;
}  // namespace eng

namespace eng::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Kind bits kept in btCollisionObject::getUserIndex() for the filters.
enum BodyKind : int {
  kKindStatic = 1 << 0,
  kKindDynamic = 1 << 1,
  kKindKinematic = 1 << 2,
  kKindTrigger = 1 << 3,
  kKindCharacter = 1 << 4,
  kKindMoving = 1 << 5,  // dynamic, kinematic, character, or a trigger riding on a body
};

struct ColliderSlot;
struct RigidState;
struct BoxGroup;

// One collision object in the Bullet world.
struct PhysicsBody {
  uint32_t id = 0;  // stable, for event pairs
  std::unique_ptr<btCollisionObject> object;
  ColliderSlot* slot = nullptr;  // the collider (static, trigger, character, box of a set)
  RigidState* rigid = nullptr;   // or the rigid body whose compound this is
  int subIndex = -1;             // box of a StaticBoxSet kept as a body of its own
  BoxGroup* boxGroup = nullptr;  // or the group of boxes whose compound this is
  const void* group = nullptr;   // bodies of one group never pair (a body and its own triggers)
  PhysicsMaterial material;
  int layer = 0;
};

// One box of a StaticBoxSet where it stands in the world.
struct BoxPlace {
  const btBoxShape* shape = nullptr;
  btTransform pose;
};

// A registered collider.
struct ColliderSlot {
  enum class Role { Pending, Static, Trigger, Part, Character, BoxSet };
  // The fields a changed slot is refreshed from come first, on one cache line; each step reads the short
  // `watches` list and opens a slot only when its object's layer or transform changed.
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's
  Role role = Role::Pending;
  int layer = 0;
  uint64_t version = 0;
  Handle<Collider> handle;
  std::unique_ptr<btCollisionShape> shape;        // centred at the origin, scale applied
  std::unique_ptr<btStridingMeshInterface> mesh;  // triangle data of a mesh shape
  Vector3 scaledCenter;                           // in the object's rotated frame
  Vector3 scale{1, 1, 1};
  float volume = 0;
  std::unique_ptr<PhysicsBody> body;                                        // Static, Trigger, Character
  std::vector<std::unique_ptr<PhysicsBody>> boxes;                          // BoxSet: one body per box
  std::vector<BoxGroup*> groups;                                            // BoxSet: or the groups it is in
  std::vector<BoxPlace> boxPlaces;                                          // every box, in the set's order
  std::map<std::array<int32_t, 3>, std::unique_ptr<btBoxShape>> boxShapes;  // shared by boxes of one size
  RigidState* rigid = nullptr;                                              // Part
  Vector3 partPosition;                                                     // Part: place in the body's frame
  Quaternion partRotation;
  size_t index = 0;  // place in PhysicsWorldImpl::slots
  size_t listenerStamp = SIZE_MAX;
  bool hasListeners = false;
  bool dirty = true;
};

// Where boxes of StaticBoxSets meet in one compound object: sets of one layer, material and group
// size, in one square of the world's ground plan.
struct BoxGroupKey {
  int layer = 0;
  std::string material;
  float size = 0;
  int64_t x = 0, z = 0;
  auto operator<=>(const BoxGroupKey&) const = default;
};
struct BoxGroup {
  std::unique_ptr<PhysicsBody> body;                   // none while it waits to be rebuilt
  std::unique_ptr<btCompoundShape> shape;              // children at their world poses under an identity object
  std::vector<std::pair<ColliderSlot*, int>> members;  // compound child i: box members[i].second of that set
  std::vector<ColliderSlot*> sets;                     // each member set once
  bool dirty = true;
};

struct RigidState {
  Rigidbody* rigidbody = nullptr;
  Handle<Rigidbody> handle;
  std::unique_ptr<PhysicsBody> body;           // its object is a btRigidBody
  std::unique_ptr<btCollisionShape> compound;  // owned when the body needs one
  btCollisionShape* shape = nullptr;           // the body's shape: the compound or its one part's
  std::vector<ColliderSlot*> parts;            // compound child i is parts[i]
  std::vector<btTransform> partLocal;
  Vector3 centerOfMass;  // local, unscaled frame of the object
  btVector3 inertiaLocal{1, 1, 1};
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // before the solver, for collision events
  uint64_t version = 0;
  int layer = 0;
  bool dirty = true;
  bool kinematicMove = false;  // moved by its transform; Bullet derives the velocity
  btTransform kinematicTarget;

  btRigidBody* rb() const { return static_cast<btRigidBody*>(body->object.get()); }
};

struct PairKey {
  uint64_t a, b;  // collider instance ids, a < b
  auto operator<=>(const PairKey&) const = default;
};
struct CurrentPair {
  PairKey key;
  uint32_t order = 0;  // when it was found in the step, to keep the first sighting first
  Handle<Collider> a, b;
  bool trigger = false;
  bool active = false;
  bool listened = false;
  bool touching = false;
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contactsA;
};
struct PairState {
  PairKey key;
  Handle<Collider> a, b;
  bool trigger = false;
};

struct PhysicsWorldImpl;

// Bullet's dispatcher, knowing its world: the near phase skips the pairs told to ignore each other.
struct PairDispatcher : btCollisionDispatcher {
  PairDispatcher(btCollisionConfiguration* config, PhysicsWorldImpl* owner)
      : btCollisionDispatcher(config), impl(owner) {}
  PhysicsWorldImpl* impl;
};

struct PhysicsWorldImpl {
  explicit PhysicsWorldImpl(PhysicsWorld& owner);
  ~PhysicsWorldImpl();

  PhysicsWorld& owner;
  Engine& engine;
  btDefaultCollisionConfiguration config;
  PairDispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;
  // Pairs that pass through each other: each side is a rigid body (for the colliders that are its
  // parts) or a collider of its own.
  std::vector<std::pair<Handle<Component>, Handle<Component>>> ignoredPairs;
  bool Ignores(const btCollisionObject* a, const btCollisionObject* b) const;

  uint32_t matrix[32];
  std::unordered_map<std::string, PhysicsMaterial> materials;
  std::unordered_map<std::string, bool> missingMaterials;

  std::vector<std::unique_ptr<ColliderSlot>> slots;
  // Beside each slot, its object's layer and transform version as last seen: the step compares these
  // (one short list) and opens a slot only when its object changed.
  struct SlotWatch {
    const GameObject* object;
    int layer;
    uint64_t version;
  };
  std::vector<SlotWatch> watches;
  std::vector<std::unique_ptr<RigidState>> rigids;
  std::unordered_map<const Rigidbody*, RigidState*> rigidIndex;
  bool structureDirty = false;
  uint32_t nextBodyId = 1;
  // The pairs touching after the last step, and those found in this one, both sorted by key when
  // compared. The lists keep their storage from step to step: no allocation while nothing changes.
  std::vector<PairState> pairs, pairsNext;
  std::vector<CurrentPair> current;
  std::map<BoxGroupKey, std::unique_ptr<BoxGroup>> boxGroups;

  // ---- registration (components call these) ----
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  void RigidbodyChanged(Rigidbody& rb);

  // ---- sync ----
  void Sync();
  void PlaceSlot(ColliderSlot& s);
  void BuildSlotShape(ColliderSlot& s);
  void BuildStandalone(ColliderSlot& s);
  void BuildBoxSet(ColliderSlot& s);
  void LeaveBoxGroups(ColliderSlot& s);
  void RebuildBoxGroups();
  void BuildRigid(RigidState& r);
  void DetachSlot(ColliderSlot& s);
  void DestroyRigid(RigidState& r);
  void RemoveBody(PhysicsBody& b);
  void AddBody(PhysicsBody& b, int kind);
  void RefreshFilter(PhysicsBody& b, int layer);
  void PushTransforms();
  void ApplyForces(float step);
  void PullTransforms();
  void GatherEvents();
  bool HasListeners(Collider& c);

  std::unique_ptr<PhysicsBody> NewBody();
  RigidState* FindRigid(const Rigidbody* rb) const;
  RigidState* OwnerRigid(const Collider& c) const;
  const PhysicsMaterial& MaterialOf(const Collider& c);
  btTransform SlotPose(const ColliderSlot& s) const;  // world pose of the collider's shape
  btTransform RigidPose(const RigidState& r) const;   // world pose of the body (centre of mass)

  // Resolves a hit on a collision object to a collider; `childIndex` is the compound child or
  // triangle index Bullet reported.
  Collider* HitCollider(const btCollisionObject* co, int childIndex, int& subIndex) const;
  static bool ShapeContains(const btCollisionShape* shape, const btTransform& pose, const btVector3& point);
  // Where the segment from -> to enters the box the hit lies on (the object's shape, or its compound
  // child): the fraction along the segment and the world normal. False for any other shape, or when
  // the segment starts inside or misses the box.
  bool ExactBoxRay(const btCollisionObject* co, int childIndex, const btVector3& from, const btVector3& to,
                   btScalar& fraction, btVector3& normal) const;
  bool ObjectContains(const btCollisionObject* co, int childIndex, const btVector3& point) const;
};

inline btTransform MakeTransform(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// The nearest of the hits a query is offered. Hits within `tie` (a fraction of the query's length) of
// each other go to the lowest collider id, then the lowest box index, so the answer does not hang on
// the order Bullet visits objects and compound children in (boxes side by side often have tops at one
// height). Bullet offers only hits nearer than the limit it is given, hence Limit().
struct NearestHit {
  Collider* collider = nullptr;
  int sub = -1;
  btScalar fraction = 1;
  btScalar tie = 0;

  bool Offer(Collider* c, int s, btScalar f) {
    if (collider) {
      bool nearer = f < fraction - tie;
      bool level = !nearer && f <= fraction + tie;
      bool before = c->instanceId() != collider->instanceId() ? c->instanceId() < collider->instanceId() : s < sub;
      if (!nearer && !(level && before)) return false;
    }
    collider = c;
    sub = s;
    fraction = f;
    return true;
  }
  btScalar Limit() const {
    return collider ? std::min<btScalar>(1, std::max(fraction + tie, std::nextafter(fraction, btScalar(2)))) : 1;
  }
};

// One collider of a body, placed in the body's frame (unscaled, before the centre of mass moves it).
struct PartMass {
  const btCollisionShape* shape = nullptr;
  float volume = 0;
  Vector3 position;
  Quaternion rotation;
};
struct MassProperties {
  Vector3 centerOfMass;        // in the body's frame
  btVector3 inertia{0, 0, 0};  // diagonal, about the centre of mass
};
// The body's mass split among its parts by volume (evenly when none has volume), the centre of mass
// (the one given, else the volume-weighted mean of the parts, else their plain mean) and the inertia
// about it. A body without parts gets the inertia of a unit box-like lump.
MassProperties ComputeMassProperties(const std::vector<PartMass>& parts, float mass,
                                     std::optional<Vector3> centerOfMass);

}  // namespace eng::detail
