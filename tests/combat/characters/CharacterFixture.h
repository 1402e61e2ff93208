#pragma once
// A floor in a physics world and a walking figure on it, set up the way the character manager sets
// one up: a character component, an input source and an animator with the figure's parameters.
#include <gtest/gtest.h>

#include <string>

#include "combat/characters/Character.h"
#include "combat/characters/CharacterTypes.h"
#include "core/startup/Data.h"
#include "platform/animation/AnimatorController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tolvar::test {

// An input source whose commands the test sets; Reset clears the axes like the real sources do.
class TestInput : public CharacterInputController {
 public:
  int resets = 0;
  int initializations = 0;
  void InitializeSpecific() override { ++initializations; }
  void Reset() override {
    ++resets;
    verAxis = horAxis = 0;
  }
};

// Counts its own set-up, as a subclass adding its input would.
class TestFigure : public Character {
 public:
  int specificCalls = 0;
  void InitializeSpecific() override { ++specificCalls; }
  using Character::UpdateMovementAnimation;
  HitData& scratchHit() { return hitData_; }
};

class CharacterFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  CharacterFixture() {
    auto& registry = eng::TypeRegistry::Get();
    RegisterCharacterTypes(registry);
    registry.RegisterComponent<TestInput>("CharacterTestInput",
                                          [](eng::ClassBuilder<TestInput>& b) { b.Base<CharacterInputController>(); });
    registry.RegisterComponent<TestFigure>("CharacterTestFigure",
                                           [](eng::ClassBuilder<TestFigure>& b) { b.Base<Character>(); });
    eng::EnablePhysics(engine_);
    eng::GameObject& floor = engine_.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({200, 1, 200});
    Data::pause = false;
  }
  ~CharacterFixture() override { Data::pause = false; }

  // A figure at `spawn`, with its input source and animator, initialised and given control.
  TestFigure& Figure(SpawnData spawn = {}, CharacterData data = {}) {
    eng::GameObject& go = engine_.CreateObject("Figure");
    auto& animator = go.AddComponent<eng::Animator>();
    animator.SetController(eng::AnimatorController::ParseText(
        R"({"parameters": [{"name": "Horizontal", "type": "float"}, {"name": "Vertical", "type": "float"},
                            {"name": "Jump", "type": "bool"}, {"name": "Fire3", "type": "bool"}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1.0}]}]})",
        "Figure.json"));
    auto& figure = go.AddComponent<TestFigure>();
    input_ = &go.AddComponent<TestInput>();
    figure.controller = input_;
    figure.Initialize("EnemySoldier", 1, data, spawn);
    figure.AllowInput(true);
    return figure;
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(kStep);
  }

  eng::Engine engine_;
  TestInput* input_ = nullptr;
};

}  // namespace tolvar::test
