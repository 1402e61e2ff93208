// Registration of the physics component classes and the world's set-up on an engine.
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace eng {

// Ties each component's name and field names to its class and members through the registry.
// Collider is not registered by itself: the collider classes, CharacterController included, each
// call DescribeBase to add the shared fields before their own. A new field has to be listed here
// to be known to the registry.
void RegisterPhysicsTypes(TypeRegistry& r) {
  r.RegisterEnum<RigidbodyInterpolation>(
      "RigidbodyInterpolation",
      {{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}});
  r.RegisterComponent<Rigidbody>("Rigidbody", [](ClassBuilder<Rigidbody>& b) {
    b.Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_)
        .Field("interpolation", &Rigidbody::interpolation_)
        .Field("continuous", &Rigidbody::continuous_)
        .Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_)
        .Field("centerOfMass", &Rigidbody::centerOfMass_);
  });
  // The base's fields are named through each derived class, whose friend this function is.
  r.RegisterComponent<BoxCollider>("BoxCollider", [](ClassBuilder<BoxCollider>& b) {
    // Called with the derived class's builder, so the shared fields become part of BoxCollider's
    // own description; the other collider classes below follow the same pattern.
    BoxCollider::DescribeBase(b);
    b.Field("size", &BoxCollider::size_);
  });
  r.RegisterComponent<SphereCollider>("SphereCollider", [](ClassBuilder<SphereCollider>& b) {
    SphereCollider::DescribeBase(b);
    b.Field("radius", &SphereCollider::radius_);
  });
  r.RegisterComponent<CapsuleCollider>("CapsuleCollider", [](ClassBuilder<CapsuleCollider>& b) {
    CapsuleCollider::DescribeBase(b);
    b.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
  });
  r.RegisterComponent<MeshCollider>("MeshCollider", [](ClassBuilder<MeshCollider>& b) {
    MeshCollider::DescribeBase(b);
    b.Field("vertices", &MeshCollider::vertices_)
        .Field("triangles", &MeshCollider::triangles_)
        .Field("convex", &MeshCollider::convex_);
  });
  r.RegisterComponent<StaticBoxSet>("StaticBoxSet", [](ClassBuilder<StaticBoxSet>& b) {
    StaticBoxSet::DescribeBase(b);
    b.Field("centers", &StaticBoxSet::centers_)
        .Field("sizes", &StaticBoxSet::sizes_)
        .Field("rotations", &StaticBoxSet::rotations_);
  });
  r.RegisterComponent<CharacterController>("CharacterController", [](ClassBuilder<CharacterController>& b) {
    CharacterController::DescribeBase(b);
    b.Field("radius", &CharacterController::radius_)
        .Field("height", &CharacterController::height_)
        .Field("slopeLimit", &CharacterController::slopeLimit_)
        .Field("stepOffset", &CharacterController::stepOffset_)
        .Field("skinWidth", &CharacterController::skinWidth_);
  });
}

// Can be called repeatedly: once the engine has a PhysicsWorld, that one is returned, and neither
// the registration nor the loading of settings runs again.
PhysicsWorld& EnablePhysics(Engine& engine) {
  if (auto* world = engine.GetSystem<PhysicsWorld>()) return *world;
  // Done before the world is added, so the component classes are known by the time it is
  // constructed.
  RegisterPhysicsTypes(TypeRegistry::Get());
  PhysicsWorld& world = engine.AddSystem<PhysicsWorld>(engine);
  const auto& assets = engine.options().assets;
  // Without an assets folder the world keeps the settings it was constructed with.
  if (!assets.empty()) {
    std::filesystem::path settings = assets / "Settings" / "Physics.json";
    // The settings file is optional. With assets set to "game" it is looked for at
    // game/Settings/Physics.json, and if it does not exist the world likewise keeps its initial
    // settings.
    if (std::filesystem::exists(settings)) world.LoadSettings(settings);
  }
  return world;
}

}  // namespace eng
