#pragma once
// An engine stepped headless with an input system, and a probe component that reads input during the
// per-frame updates, as game code does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

namespace inputtest {

class Probe : public eng::Component {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

inline void RegisterProbe() {
  auto& reg = eng::TypeRegistry::Get();
  if (!reg.Find<Probe>()) reg.RegisterComponent<Probe>("InputProbe");
}

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    RegisterProbe();
    probe = &engine.CreateObject("Probe").AddComponent<Probe>();
  }
  // 0.1 s frames make smoothing steps easy to follow (3 units/s → 0.3 a frame).
  void Frame(double seconds = 0.1) { engine.RunFrame(seconds); }

  eng::Engine engine;
  eng::InputSystem& input = engine.AddSystem<eng::InputSystem>();
  Probe* probe = nullptr;
};

inline eng::InputBindings Bindings(const std::string& json) { return eng::InputBindings::Parse(json, "test.json"); }

}  // namespace inputtest
