#pragma once
// A headless engine with the game's input bindings and fresh game state, stepped one frame at a time.
#include <gtest/gtest.h>

#include "combat/input/PlayerInputHooks.h"
#include "combat/input/PlayerInputTypes.h"
#include "core/CoreTestSupport.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar::testing {

class PlayerInputFixture : public ::testing::Test {
 protected:
  PlayerInputFixture() {
    FreshCoreState();
    RegisterPlayerInputTypes(eng::TypeRegistry::Get());
    PlayerInputHooks::Get() = {};
    Data::pause = false;
    input.LoadBindingsFile(kAssets / "Settings/Input.json");
  }
  ~PlayerInputFixture() override {
    PlayerInputHooks::Get() = {};
    FreshCoreState();
  }

  void Frame() { engine.RunFrame(1.0 / 60); }

  eng::Engine engine;
  eng::InputSystem& input = engine.AddSystem<eng::InputSystem>();
};

}  // namespace tolvar::testing
