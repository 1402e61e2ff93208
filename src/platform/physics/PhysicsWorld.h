#pragma once
// The physics world: an engine system that owns the simulation, steps it once per physics step
// (after the components' PhysicsStep callbacks), writes the bodies' poses back to their transforms,
// and then delivers trigger and collision events. It also answers queries. Layers collide by a
// symmetric matrix ("Settings/Physics.json"); queries take their own layer mask and ignore the matrix.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/EngineSystem.h"

namespace eng {

class Engine;
class Collider;
class Rigidbody;
class CharacterController;
class TypeRegistry;

namespace detail {
struct PhysicsWorldImpl;
}

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  Engine& engine() const { return engine_; }

  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);

  // ---- layer collision matrix ----
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // Two colliders that pass through each other, without contacts or collision events, until told
  // otherwise (or one of them goes). A collider that is part of a rigid body stands for the whole body:
  // every part of it passes through the other. A character controller's moves pass through as well.
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  // The layers that `layer` collides with.
  uint32_t CollisionMask(int layer) const;
  // Reads {"ignore": [["LayerA", "LayerB"], ...], "gravity": [x, y, z]} (layer names from eng::Layers,
  // "*" for every layer); every other pair collides. Throws std::runtime_error naming the file and the
  // entry on bad content.
  void LoadSettings(const std::filesystem::path& file);

  // ---- materials ----
  void AddMaterial(std::string name, const PhysicsMaterial& material);
  // A registered material, or one read from the resource "name" (a JSON file with dynamicFriction,
  // staticFriction, bounciness, frictionCombine, bounceCombine); nullptr, logged once, when neither.
  const PhysicsMaterial* FindMaterial(std::string_view name);

  // ---- queries (all distances in world units) ----
  // The nearest hit. A collider that contains the origin is not reported.
  std::optional<RaycastHit> Raycast(const RayQuery& query);
  // Every collider hit (its nearest point), sorted by distance; `hits` is cleared first.
  void RaycastAll(const RayQuery& query, std::vector<RaycastHit>& hits);
  // Sweeps: the first hit; colliders the shape overlaps where it starts are not reported.
  std::optional<RaycastHit> SphereCast(const SphereSweep& query);
  std::optional<RaycastHit> CapsuleCast(const CapsuleSweep& query);
  // Colliders touching or inside the sphere (exact shapes, not bounding boxes), each once; `found`
  // is cleared first, so one list can serve many queries without allocating.
  void OverlapSphere(const SphereOverlap& query, std::vector<Collider*>& found);
  bool CheckSphere(const SphereOverlap& query);

  // ---- stepping ----
  // One physics step of `step` seconds: pending changes, transform moves, forces, the simulation,
  // poses back to transforms, events. The engine calls it through PhysicsStep.
  void Step(float step);
  // Applies pending collider and body changes and transform moves now (queries do this themselves).
  void SyncTransforms();
  size_t bodyCount() const;
  uint64_t stepCount() const { return stepCount_; }

  void PhysicsStep(Engine&, float step) override { Step(step); }

  // Internal: used by the components.
  detail::PhysicsWorldImpl& impl() { return *impl_; }

 private:
  Engine& engine_;
  std::unique_ptr<detail::PhysicsWorldImpl> impl_;
  uint64_t stepCount_ = 0;
};

// Registers the physics component classes (idempotent).
void RegisterPhysicsTypes(TypeRegistry& registry);
// Adds the physics world to the engine once (reading "Settings/Physics.json" from the assets when
// present) and returns it; later calls return the same world.
PhysicsWorld& EnablePhysics(Engine& engine);

// Short forms for game code: the current engine's physics world.
class Physics {
 public:
  static PhysicsWorld& World();
  static Vector3 gravity() { return World().gravity(); }
};

}  // namespace eng
