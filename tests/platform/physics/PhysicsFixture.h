/*
 * Gives each test a fresh engine, because GoogleTest constructs a new fixture for every test, so
 * objects and recorded events do not carry over. The constructor registers the component types
 * before physics is enabled and before a test can add them. Helpers return references to live
 * objects, which tests then adjust, and time moves only when Steps or Frames is called. EventLog
 * can be attached to an object to keep what its callbacks were told for checking afterwards.
 */
#pragma once
// Small worlds built in code: an engine with physics, and helpers for boxes, spheres and floors.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"

namespace eng::test {

// Records every physics event its object receives.
class EventLog : public Component, public PhysicsListener {
 public:
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  std::vector<Collision> enters;
  std::vector<ControllerColliderHit> controllerHits;
  // Holds trigger enters and exits and collision enters. Stays and collision exits are only
  // counted, so a test can compare the whole list without knowing how many steps a contact lasted.
  std::vector<std::string> order;
  bool destroyObjectOnEnter = false;
  int* sharedEnterCount = nullptr;  // outlives the object

  void OnTriggerEnter(Collider& other) override {
    ++triggerEnter;
    order.push_back("TriggerEnter:" + other.name());
  }
  void OnTriggerStay(Collider&) override { ++triggerStay; }
  void OnTriggerExit(Collider& other) override {
    ++triggerExit;
    order.push_back("TriggerExit:" + other.name());
  }
  void OnCollisionEnter(const Collision& c) override {
    ++collisionEnter;
    if (sharedEnterCount) ++*sharedEnterCount;
    enters.push_back(c);
    // The other object may be null, in which case a question mark stands in for its name.
    order.push_back("CollisionEnter:" + (c.gameObject() ? c.gameObject()->name() : std::string("?")));
    // Comes last, so the event is fully recorded before the object is marked for destruction.
    if (destroyObjectOnEnter) engine().Destroy(gameObject());
  }
  void OnCollisionStay(const Collision&) override { ++collisionStay; }
  void OnCollisionExit(const Collision&) override { ++collisionExit; }
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { controllerHits.push_back(hit); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    RegisterPhysicsTypes(TypeRegistry::Get());
    TypeRegistry::Get().RegisterComponent<EventLog>("PhysicsTestEventLog");
    world_ = &EnablePhysics(engine_);
  }

  // Has a collider but no Rigidbody, so gravity does not move it. The position is the box's
  // centre, not its base.
  GameObject& StaticBox(const std::string& name, Vector3 position, Vector3 size, Quaternion rotation = {}) {
    GameObject& go = engine_.CreateObject(name);
    go.transform().SetPositionAndRotation(position, rotation);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
  }
  // Centred at -0.5 and 1 m thick, which puts the walking surface at y = 0.
  GameObject& Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  Rigidbody& DynamicBox(const std::string& name, Vector3 position, Vector3 size = Vector3::One(), float mass = 1) {
    GameObject& go = engine_.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize(size);
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(mass);
    return rb;
  }
  Rigidbody& DynamicSphere(const std::string& name, Vector3 position, float radius = 0.5f) {
    GameObject& go = engine_.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    return go.AddComponent<Rigidbody>();
  }

  // Steps the physics world directly, without the rest of an engine frame; use Frames where
  // end-of-frame work such as freeing destroyed objects matters.
  void Steps(int count, float step = 0.02f) {
    for (int i = 0; i < count; ++i) world_->Step(step);
  }
  // Whole frames through the engine (one physics step each at the default 0.02 s).
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.02);
  }

  Engine engine_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace eng::test
