#pragma once
// Internal to the physics library: the Bullet side of the world. Not for game code.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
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

// One collision object in the Bullet world.
struct PhysicsBody {
  uint32_t id = 0;  // stable, for event pairs
  std::unique_ptr<btCollisionObject> object;
  ColliderSlot* slot = nullptr;  // the collider (static, trigger, character, box of a set)
  RigidState* rigid = nullptr;   // or the rigid body whose compound this is
  int subIndex = -1;             // box of a StaticBoxSet kept as a body of its own
  std::vector<int> childBoxes;   // or, for a group of a set's boxes, the box of each compound child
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
  Collider* collider = nullptr;
  Handle<Collider> handle;
  Role role = Role::Pending;
  std::unique_ptr<btCollisionShape> shape;        // centred at the origin, scale applied
  std::unique_ptr<btStridingMeshInterface> mesh;  // triangle data of a mesh shape
  Vector3 scaledCenter;                           // in the object's rotated frame
  Vector3 scale{1, 1, 1};
  float volume = 0;
  std::unique_ptr<PhysicsBody> body;                                        // Static, Trigger, Character
  std::vector<std::unique_ptr<PhysicsBody>> boxes;                          // BoxSet: its groups of boxes
  std::vector<std::unique_ptr<btCompoundShape>> boxGroups;                  // the groups' shapes
  std::vector<BoxPlace> boxPlaces;                                          // every box, in the set's order
  std::map<std::array<int32_t, 3>, std::unique_ptr<btBoxShape>> boxShapes;  // shared by boxes of one size
  RigidState* rigid = nullptr;                                              // Part
  Vector3 partPosition;                                                     // Part: place in the body's frame
  Quaternion partRotation;
  uint64_t version = 0;
  int layer = 0;
  size_t index = 0;  // place in PhysicsWorldImpl::slots
  size_t listenerStamp = SIZE_MAX;
  bool hasListeners = false;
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
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};
struct CurrentPair {
  Handle<Collider> a, b;
  bool trigger = false;
  bool active = false;
  bool listened = false;
  bool touching = false;
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contactsA;
};
struct PairState {
  Handle<Collider> a, b;
  bool trigger = false;
  uint64_t seenStep = 0;
};

struct PhysicsWorldImpl {
  explicit PhysicsWorldImpl(PhysicsWorld& owner);
  ~PhysicsWorldImpl();

  PhysicsWorld& owner;
  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;

  uint32_t matrix[32];
  std::unordered_map<std::string, PhysicsMaterial> materials;
  std::unordered_map<std::string, bool> missingMaterials;

  std::vector<std::unique_ptr<ColliderSlot>> slots;
  std::vector<std::unique_ptr<RigidState>> rigids;
  std::unordered_map<const Rigidbody*, RigidState*> rigidIndex;
  bool structureDirty = false;
  uint32_t nextBodyId = 1;
  uint64_t stepIndex = 0;
  std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
  std::unordered_map<PairKey, CurrentPair, PairKeyHash> current;  // kept to reuse its storage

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
  bool ObjectContains(const btCollisionObject* co, int childIndex, const btVector3& point) const;
};

inline btTransform MakeTransform(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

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
