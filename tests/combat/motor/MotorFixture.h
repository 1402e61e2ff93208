#pragma once
// Small physics worlds for the motor: an engine with physics, floors, ramps and moving platforms
// built from boxes, and a figure (capsule collider and motor) that records the motor's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "combat/motor/CharacterMotor.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"

namespace tolvar::test {

// Counts the messages its object receives.
class MotorMessages : public eng::Component {
 public:
  std::map<std::string, int> count;
  std::vector<std::string> order;
  void Note(const std::string& m) {
    ++count[m];
    order.push_back(m);
  }
  void OnJump() { Note("OnJump"); }
  void OnLand() { Note("OnLand"); }
  void OnFall() { Note("OnFall"); }
  void OnExternalVelocity() { Note("OnExternalVelocity"); }
};

// Runs a function every physics step: moves platforms, drives the figure's input.
class StepDriver : public eng::Component {
 public:
  std::function<void(StepDriver&)> onStep;

 protected:
  void PhysicsStep() override {
    if (onStep) onStep(*this);
  }
};

class MotorFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  MotorFixture() {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterPhysicsTypes(registry);
    RegisterMotorTypes(registry);
    registry.RegisterComponent<MotorMessages>("MotorTestMessages", [](eng::ClassBuilder<MotorMessages>& b) {
      b.Method("OnJump", &MotorMessages::OnJump)
          .Method("OnLand", &MotorMessages::OnLand)
          .Method("OnFall", &MotorMessages::OnFall)
          .Method("OnExternalVelocity", &MotorMessages::OnExternalVelocity);
    });
    registry.RegisterComponent<StepDriver>("MotorTestStepDriver");
    world_ = &eng::EnablePhysics(engine_);
  }

  eng::GameObject& Box(const std::string& name, eng::Vector3 position, eng::Vector3 size,
                       eng::Quaternion rotation = {}) {
    eng::GameObject& go = engine_.CreateObject(name);
    go.transform().SetPositionAndRotation(position, rotation);
    go.AddComponent<eng::BoxCollider>().SetSize(size);
    return go;
  }
  // Top face at y = 0.
  eng::GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

  // A ramp rising toward +z at `degrees`, its foot at z = 2, y = 0.
  eng::GameObject& Ramp(float degrees) {
    float length = 30;
    float a = degrees * eng::kDeg2Rad;
    eng::Vector3 centre(0, std::sin(a) * length / 2 - std::cos(a) * 0.5f,
                        2 + std::cos(a) * length / 2 + std::sin(a) * 0.5f);
    return Box("Ramp", centre, {10, 1, length}, eng::Quaternion::Euler(-degrees, 0, 0));
  }
  static float RampHeightAt(float degrees, float z) { return (z - 2) * std::tan(degrees * eng::kDeg2Rad); }

  // A kinematic box whose placement `path` gives for each physics step's time.
  eng::GameObject& MovingPlatform(
      eng::Vector3 size, std::function<void(float time, eng::Vector3& position, eng::Quaternion& rotation)> path) {
    eng::GameObject& go = Box("Platform", {}, size);
    go.AddComponent<eng::Rigidbody>().SetKinematic(true);
    auto& driver = go.AddComponent<StepDriver>();
    driver.onStep = [path, &go, this](StepDriver&) {
      eng::Vector3 p;
      eng::Quaternion q;
      path(static_cast<float>(engine_.time().time()), p, q);
      go.transform().SetPositionAndRotation(p, q);
    };
    eng::Vector3 p;
    eng::Quaternion q;
    path(static_cast<float>(engine_.time().time()), p, q);
    go.transform().SetPositionAndRotation(p, q);
    return go;
  }

  // The sizes a walking figure gets, with a 45 degree slope limit; the motor keeps its own defaults.
  CharacterMotor& Figure(eng::Vector3 position, float slopeLimit = 45) {
    eng::GameObject& go = engine_.CreateObject("Figure");
    go.transform().SetPosition(position);
    driver_ = &go.AddComponent<StepDriver>();  // runs before the motor in each step
    auto& cc = go.AddComponent<eng::CharacterController>();
    cc.SetCenter({0, 1.01f, 0});
    cc.SetRadius(0.25f);
    cc.SetHeight(1.85f);
    cc.SetSlopeLimit(slopeLimit);
    messages_ = &go.AddComponent<MotorMessages>();
    return go.AddComponent<CharacterMotor>();
  }
  // The tunables every walking figure gets from its character set-up.
  static void CharacterSettings(CharacterMotor& m, float speed, float jumpHeight) {
    m.movement.maxGroundAcceleration = m.movement.maxAirAcceleration = 1000000;
    m.movement.maxForwardSpeed = m.movement.maxBackwardsSpeed = m.movement.maxSidewaysSpeed = speed;
    m.movement.gravity = 80;
    m.movement.maxFallSpeed = 40;
    m.jumping.baseHeight = jumpHeight;
    m.jumping.extraHeight = 0;
    m.sliding.enabled = false;
  }

  // Whole frames of one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(kStep);
  }
  // Steps until `done` holds or `limit` steps have run; returns the steps taken.
  int StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Steps(1);
      if (done()) return i;
    }
    return -1;
  }
  int Count(const std::string& message) const { return messages_->count[message]; }

  eng::Engine engine_;
  eng::PhysicsWorld* world_ = nullptr;
  StepDriver* driver_ = nullptr;
  MotorMessages* messages_ = nullptr;
};

inline eng::Vector3 Horizontal(eng::Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace tolvar::test
