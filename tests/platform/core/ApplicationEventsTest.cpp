// Focus and pause changes reach the running components through the frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Backend.h"
#include "platform/scene/Engine.h"

namespace {

using eng::ApplicationEvent;

// Writes each focus or pause call into a shared list as "label.event", so a test can compare who
// heard what and in which order. heard must be set before an event arrives, since the handlers use
// it unchecked.
class AppListener : public eng::Component {
 public:
  std::vector<std::string>* heard = nullptr;
  std::string label;
  eng::Handle<eng::GameObject> destroyOnFocus;

 protected:
  void OnApplicationFocus(bool hasFocus) override {
    heard->push_back(label + (hasFocus ? ".focus" : ".blur"));
    // An unset handle yields null, so nothing is destroyed unless a test names a victim. The call
    // is logged first.
    if (eng::GameObject* victim = destroyOnFocus.get()) engine().Destroy(*victim);
  }
  void OnApplicationPause(bool paused) override { heard->push_back(label + (paused ? ".pause" : ".resume")); }
};

class ApplicationEvents : public ::testing::Test {
 protected:
  ApplicationEvents() {
    auto& reg = eng::TypeRegistry::Get();
    // The registry is shared by the whole process while the fixture is built anew for each test,
    // so the type is registered just once.
    if (!reg.Find<AppListener>()) reg.RegisterComponent<AppListener>("AppListener");
  }
  AppListener& Listen(const std::string& label) {
    auto& l = engine.CreateObject(label).AddComponent<AppListener>();
    l.heard = &heard;
    l.label = label;
    return l;
  }
  // Goes through Run() with the backend, as that is the path by which injected events reach the
  // engine.
  void Frame() { engine.Run(backend, 1); }

  eng::Engine engine;
  eng::HeadlessBackend backend;
  std::vector<std::string> heard;
};

TEST_F(ApplicationEvents, InjectedChangesReachRunningComponentsOnceEach) {
  Listen("a");
  Listen("off").SetEnabled(false);
  Listen("hidden").gameObject().SetActive(false);
  Frame();
  struct Step {
    bool focus;  // else pause
    bool value;
    std::vector<std::string> heard;
  };
  // A change is reported when it differs from the current state: the second blur and the second
  // resume are swallowed. That the first blur is heard shows the engine starts out focused.
  // Disabled components and inactive objects are missing from every list.
  const Step steps[] = {
      {true, false, {"a.blur"}},  {true, false, {}},  // already without the focus
      {false, true, {"a.pause"}}, {false, false, {"a.resume"}},
      {true, true, {"a.focus"}},  {false, false, {}},  // not paused: nothing to resume
  };
  for (const Step& s : steps) {
    heard.clear();
    if (s.focus) {
      backend.InjectFocus(s.value);
    } else {
      backend.InjectPause(s.value);
    }
    EXPECT_TRUE(heard.empty()) << "delivered by the frame loop, not at once";
    Frame();
    EXPECT_EQ(heard, s.heard) << (s.focus ? "focus " : "pause ") << s.value;
  }
  EXPECT_TRUE(backend.applicationEvents().empty());
}

TEST_F(ApplicationEvents, SeveralChangesBetweenFramesArriveInOrder) {
  Listen("a");
  backend.InjectFocus(false);
  backend.InjectPause(true);
  backend.InjectFocus(true);
  Frame();
  // Blur and focus do not cancel out within a frame, and regaining the focus does not end the
  // pause: the two states are independent.
  EXPECT_EQ(heard, (std::vector<std::string>{"a.blur", "a.pause", "a.focus"}));
  EXPECT_TRUE(engine.applicationPaused());
  EXPECT_TRUE(engine.applicationFocused());
}

TEST_F(ApplicationEvents, ListenerDestroyedByAnEarlierOneHearsNothing) {
  AppListener& first = Listen("first");
  AppListener& second = Listen("second");
  first.destroyOnFocus = &second.gameObject();
  // Sent straight to the engine, with no frame in between. The second listener is alive when
  // delivery begins and is destroyed by the first one's handler, so it must be skipped midway.
  engine.SendApplicationEvent({ApplicationEvent::Kind::Focus, false});
  EXPECT_EQ(heard, (std::vector<std::string>{"first.blur"}));
}

}  // namespace
