#pragma once
// Shared pieces for the animation tests: an engine on the test fixtures, a receiver of clip events and
// an animator made from a controller written inline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Engine.h"

namespace animtest {

// Records every clip event it receives, with the scaled time it arrived at.
class EventReceiver : public eng::Component {
 public:
  struct Call {
    std::string method;
    eng::MessageArg arg;
    double time;
  };
  std::vector<Call> calls;
  int Count(const std::string& method) const {
    int n = 0;
    for (const Call& c : calls) n += c.method == method;
    return n;
  }

 private:
  friend void RegisterTestTypes();
  void Note(const char* method, const eng::MessageArg& arg) { calls.push_back({method, arg, engine().time().time()}); }
  void OnStep(const eng::MessageArg& a) { Note("OnStep", a); }
  void OnFire(const eng::MessageArg& a) { Note("OnFire", a); }
  void OnUpper(const eng::MessageArg& a) { Note("OnUpper", a); }
};

inline void RegisterTestTypes() {
  auto& reg = eng::TypeRegistry::Get();
  eng::RegisterAnimationTypes(reg);
  reg.RegisterComponent<EventReceiver>("EventReceiver", [](eng::ClassBuilder<EventReceiver>& b) {
    b.Method("OnStep", &EventReceiver::OnStep)
        .Method("OnFire", &EventReceiver::OnFire)
        .Method("OnUpper", &EventReceiver::OnUpper);
  });
}

inline eng::Engine::Options FixtureOptions() {
  eng::Engine::Options o;
  o.assets = TOLVAR_TEST_SOURCE_DIR "/fixtures";
  return o;
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(); }

  // An object with an animator running the controller text, and an event receiver.
  eng::Animator& MakeAnimator(const std::string& controllerJson, const std::string& name = "Figure") {
    eng::GameObject& go = engine.CreateObject(name);
    auto& animator = go.AddComponent<eng::Animator>();
    animator.SetController(eng::AnimatorController::ParseText(controllerJson, "inline.json"));
    receiver = &go.AddComponent<EventReceiver>();
    return animator;
  }

  eng::Engine engine{FixtureOptions()};
  EventReceiver* receiver = nullptr;
};

}  // namespace animtest
