// News to subscribers: who hears it when subscribers come and go while it is told, and the scene unload
// news that class-wide lists of handles use to drop the dead ones.
#include <gtest/gtest.h>

#include <memory>

#include "TestComponents.h"
#include "platform/base/Event.h"

using namespace eng;
using namespace enginetest;

TEST(Event, SubscribersComingAndGoingWhileTheNewsIsTold) {
  Event<int> event("the test news");
  std::vector<std::string> heard;
  Subscription late;
  Subscription second;
  Subscription first = event.Subscribe([&](int n) {
    heard.push_back("first " + std::to_string(n));
    second.Reset();  // told before its turn: it hears nothing of this news
    if (!late.active()) late = event.Subscribe([&](int m) { heard.push_back("late " + std::to_string(m)); });
  });
  second = event.Subscribe([&](int n) { heard.push_back("second " + std::to_string(n)); });
  event.Emit(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1"}));  // the late one hears only later news
  heard.clear();
  event.Emit(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
  EXPECT_EQ(event.subscriberCount(), 2u);
  first.Reset();
  late = Subscription();  // moving over a subscription releases the old one
  EXPECT_EQ(event.subscriberCount(), 0u);
}

TEST(Event, SubscriberRemovingItselfAndThrowingSubscribers) {
  Event<> event("the test news");
  int selfCalls = 0;
  int afterCalls = 0;
  Subscription self;
  self = event.Subscribe([&] {
    ++selfCalls;
    self.Reset();  // frees the callback that is running now
  });
  Subscription thrower = event.Subscribe([] { throw std::runtime_error("subscriber failed"); });
  Subscription after = event.Subscribe([&] { ++afterCalls; });
  LogCapture log;
  event.Emit();
  event.Emit();
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(afterCalls, 2);
  EXPECT_EQ(log.Count("subscriber failed [subscriber of the test news]"), 2);
}

TEST(Event, SubscriptionOutlivingItsEventIsInert) {
  Subscription kept;
  {
    Event<> event("short-lived news");
    kept = event.Subscribe([] {});
    EXPECT_TRUE(kept.active());
  }
  EXPECT_FALSE(kept.active());
  kept.Reset();  // nothing to release, nothing to crash on
}

namespace {

// A class-wide list of handles, the way managers keep them, that drops dead ones on scene unloads.
struct HandleRegistry {
  std::vector<Handle<GameObject>> objects;
  std::vector<std::string> unloads;  // "scene:liveHandles:sceneStillLoaded"
  Subscription unloaded = Engine::SceneUnloaded().Subscribe([this](Engine& engine, const Scene& scene) {
    std::erase_if(objects, [](const Handle<GameObject>& h) { return !h; });
    unloads.push_back(scene.name() + ":" + std::to_string(objects.size()) + ":" +
                      (scene.isLoaded() ? "loaded" : "gone") + (engine.Find("Sun") ? ":next scene built" : ""));
  });
};

class SceneUnloadNews : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    engine.scenes().LoadBuildList();
  }
  Engine engine{TestOptions()};
};

}  // namespace

TEST_F(SceneUnloadNews, ListsDropTheUnloadedSceneButKeepKeptAliveObjects) {
  engine.scenes().LoadScene("First");
  engine.RunFrame(0.02);
  HandleRegistry registry;
  GameObject* keeper = engine.Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  engine.KeepAlive(*keeper);
  registry.objects = {keeper, engine.Find("Level"), engine.Find("Thing")};

  engine.scenes().LoadScene("Second");
  engine.RunFrame(0.02);
  // Told once, after the old objects went and before the next scene was built.
  EXPECT_EQ(registry.unloads, (std::vector<std::string>{"First:1:gone"}));
  ASSERT_EQ(registry.objects.size(), 1u);
  EXPECT_EQ(registry.objects[0].get(), keeper);
}

TEST(SceneUnloadNewsAtShutdown, AnEngineGoingAwayUnloadsItsLastScene) {
  HandleRegistry registry;
  {
    Engine engine;
    registry.objects = {&engine.CreateObject("Left behind")};
    engine.KeepAlive(*registry.objects[0]);
  }
  EXPECT_EQ(registry.unloads, (std::vector<std::string>{":0:gone"}));
  EXPECT_TRUE(registry.objects.empty());
}
