/*
 * Drives a whole engine frame by frame and compares the callbacks that its components write into a
 * shared journal with the expected order. The fixture registers the component types and empties
 * the journal before a test begins; Take then hands over the lines gathered so far, so a
 * comparison covers only what happened since the one before. Further tests use counters, captured
 * log text and handles to check physics steps, smoothed time, messages, delayed calls, look-ups
 * and the current engine.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace eng;
using namespace enginetest;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The engine member is built before SetUp runs, so the types are registered after it but before
  // a test adds its first component. Clearing the journal here drops lines left by an earlier
  // test.
  void SetUp() override {
    RegisterTestTypes();
    Journal().clear();
  }
  Engine engine{TestOptions()};
  static constexpr double kFrame = 0.02;  // one physics step per frame
};

// Copies the lines out before clearing, because the journal is one shared list. A test that skips
// a call finds the older lines in its next comparison.
std::vector<std::string> Take() {
  auto out = Journal();
  Journal().clear();
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Lifecycle, HooksRunInOrderAcrossPhases) {
  GameObject& go = engine.CreateObject("A");
  go.AddComponent<Recorder>().label = "a";
  EXPECT_EQ(Take(), (Lines{"r.OnCreate", "r.OnEnable"}));  // label set after AddComponent returned
  // Start waits for the first frame and comes before that frame's physics step; the second frame
  // must not repeat it.
  engine.RunFrame(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.PhysicsStep", "a.Update", "a.LateUpdate"}));
  engine.RunFrame(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.PhysicsStep", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitForTheirFirstActivation) {
  GameObject& parent = engine.CreateObject("Parent");
  parent.SetActive(false);
  GameObject& child = engine.CreateObject("Child", &parent.transform());
  // Under an inactive parent AddComponent runs no callback, so the label is already set when
  // OnCreate comes and even that line starts with c.
  child.AddComponent<Recorder>().label = "c";
  engine.RunFrame(kFrame);
  EXPECT_TRUE(Take().empty());  // nothing at all: not even OnCreate
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  // Switching the parent on runs the child's OnCreate and OnEnable within the call, while Start
  // still waits for the next frame.
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"c.OnCreate", "c.OnEnable"}));
  engine.RunFrame(kFrame);
  EXPECT_EQ(Take(), (Lines{"c.Start", "c.PhysicsStep", "c.Update", "c.LateUpdate"}));

  parent.SetActive(false);
  EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));  // created and started once only
  engine.RunFrame(kFrame);
  EXPECT_EQ(Take(), (Lines{"c.PhysicsStep", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
  GameObject& go = engine.CreateObject("A");
  // The object is switched off first so that the component can be disabled before it is created.
  // On an active object AddComponent would have run OnEnable at once.
  go.SetActive(false);
  Recorder& r = go.AddComponent<Recorder>();
  r.SetEnabled(false);
  go.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"r.OnCreate"}));
  engine.RunFrame(kFrame);
  EXPECT_TRUE(Take().empty());
  r.SetEnabled(true);
  engine.RunFrame(kFrame);
  EXPECT_EQ(Take(), (Lines{"r.OnEnable", "r.Start", "r.PhysicsStep", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyInsideACallbackStopsCallbacksAtOnceAndFreesAtFrameEnd) {
  GameObject& go = engine.CreateObject("Victim");
  Recorder& victim = go.AddComponent<Recorder>();
  victim.label = "v";
  GameObject& killerObject = engine.CreateObject("Killer");
  Recorder& killer = killerObject.AddComponent<Recorder>();
  killer.label = "k";
  Handle<GameObject> goHandle(&go);
  Handle<Recorder> victimHandle(&victim);
  killer.onUpdate = [&](Recorder&) {
    // The victim was created first, so it has updated this frame already; from now on it must get
    // nothing more, its late phase included, until its last callbacks at the end of the frame.
    if (GameObject* target = goHandle.get()) engine.Destroy(*target);
    // Handles read as empty as soon as Destroy returns, for the object and its component alike,
    // although both still get their last callbacks at the end of the frame.
    EXPECT_FALSE(goHandle);
    EXPECT_FALSE(victimHandle);
  };
  // Drops the creation lines, so that the list below starts with the first frame.
  Take();
  engine.RunFrame(kFrame);
  auto lines = Take();
  EXPECT_EQ(lines, (Lines{"v.Start", "k.Start", "v.PhysicsStep", "k.PhysicsStep", "v.Update", "k.Update",
                          "k.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
  EXPECT_EQ(engine.Find("Victim"), nullptr);
  size_t before = engine.objectCount();
  killer.onUpdate = nullptr;
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.objectCount(), before);  // it was freed at the end of the previous frame
}

TEST_F(Lifecycle, ComponentMayDestroyItsOwnObjectDuringUpdate) {
  GameObject& go = engine.CreateObject("Self");
  Recorder& r = go.AddComponent<Recorder>();
  // The callback destroys the object it is running on. Freeing it at once would leave self
  // dangling when its name is read on the next line.
  r.onUpdate = [&](Recorder& self) {
    engine.Destroy(self.gameObject());
    EXPECT_EQ(self.name(), "Self");  // the memory is still there within the frame
  };
  size_t before = engine.objectCount();
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.objectCount(), before - 1);
}

// The thrower is created first, so its Update comes before the other's. The other's count of 1
// shows that the exception ended one callback and not the whole phase.
TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  GameObject& go = engine.CreateObject("Thrower");
  go.AddComponent<Recorder>().onUpdate = [](Recorder&) { throw std::runtime_error("Got uninitialized float"); };
  GameObject& other = engine.CreateObject("Other");
  Recorder& later = other.AddComponent<Recorder>();
  LogCapture log;
  engine.RunFrame(kFrame);
  EXPECT_TRUE(log.Contains("Got uninitialized float"));
  EXPECT_EQ(later.updates, 1);
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTimeWithClampAndCap) {
  GameObject& go = engine.CreateObject("A");
  Recorder& r = go.AddComponent<Recorder>();
  struct Case {
    float scale;
    float step;
    double frame;
    int frames;
    int expectedSteps;
  } cases[] = {
      {1.0f, 0.02f, 1.0 / 60, 60, 50},   // one second: fifty steps
      {0.0f, 0.02f, 1.0 / 60, 60, 0},    // paused
      {0.1f, 0.002f, 1.0 / 60, 60, 50},  // bullet time: a tenth of the time at a tenth of the step
      {1.0f, 0.02f, 5.0, 1, 5},          // a long stall counts as 0.1 s
  };
  // A frame of 1/60 s is shorter than a step of 0.02 s, so unused time has to carry over between
  // frames: 60 frames make 1 s, and 1 / 0.02 gives 50 steps. In bullet time 0.1 s / 0.002 gives 50
  // again, and the stall gives 0.1 / 0.02 = 5.
  for (const Case& c : cases) {
    engine.time().SetTimeScale(c.scale);
    engine.time().SetFixedDeltaTime(c.step);
    engine.RunFrame(0);  // settle Start
    // Reset after the settling frame, so that a step taken there is not counted.
    r.steps = 0;
    for (int i = 0; i < c.frames; ++i) engine.RunFrame(c.frame);
    // One step either way is accepted, since rounding or time carried over from the case before
    // can move a step across the edge.
    EXPECT_NEAR(r.steps, c.expectedSteps, 1) << "scale " << c.scale << " step " << c.step;
  }
}

// One long frame barely moves the smoothed frame time; a lasting change of pace reaches it.
TEST_F(Lifecycle, TheSmoothedFrameTimeFollowsThePaceNotOneFrame) {
  engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(engine.time().smoothDeltaTime(), 0.02f);  // the first frame starts it
  engine.RunFrame(0.1);
  // A plain average of the two frames would be 0.06; the limit asks that the earlier pace weigh
  // more than that.
  EXPECT_LT(engine.time().smoothDeltaTime(), 0.04f);
  for (int i = 0; i < 60; ++i) engine.RunFrame(0.05);
  EXPECT_NEAR(engine.time().smoothDeltaTime(), 0.05f, 1e-4f);
  engine.time().SetTimeScale(0.1f);  // scaled, like the frame time it smooths
  for (int i = 0; i < 60; ++i) engine.RunFrame(0.05);
  EXPECT_NEAR(engine.time().smoothDeltaTime(), 0.005f, 1e-4f);
}

TEST_F(Lifecycle, MessagesReachEveryComponentWithAHandler) {
  GameObject& go = engine.CreateObject("A");
  Settings& a = go.AddComponent<Settings>();
  Settings& b = go.AddComponent<Settings>();
  go.AddComponent<Recorder>();
  // The result counts the components that answered: two Settings do, the Recorder has no such
  // handler.
  EXPECT_EQ(go.SendMessage("Ping"), 2);
  EXPECT_EQ(a.pings + b.pings, 2);
}

TEST_F(Lifecycle, AMessageNobodyAnswersIsLoggedOncePerNameUnlessItNeedsNoReceiver) {
  GameObject& parent = engine.CreateObject("Parent");
  GameObject& child = engine.CreateObject("Child", &parent.transform());
  Settings& settings = child.AddComponent<Settings>();
  LogCapture log;
  auto logged = [&](const char* name) { return log.Count(std::string("answers the message '") + name + "'"); };
  // Three sends of one unknown name, from two objects and from a component, must add up to a
  // single log line.
  EXPECT_EQ(parent.SendMessage("Pnig"), 0);  // misspelt
  EXPECT_EQ(child.SendMessage("Pnig"), 0);
  settings.SendMessage("Pnig");
  EXPECT_EQ(logged("Pnig"), 1);
  EXPECT_EQ(parent.SendMessage("OnLand", {}, MessageReceiver::Optional), 0);
  parent.BroadcastMessage("OnFall", {}, MessageReceiver::Optional);
  EXPECT_EQ(logged("OnLand") + logged("OnFall"), 0);
  // Broadcasting asks whether anything in the tree answers, not each object.
  EXPECT_EQ(parent.BroadcastMessage("Ping"), 1);
  EXPECT_EQ(logged("Ping"), 0);
  EXPECT_EQ(parent.BroadcastMessage("Pong"), 0);
  EXPECT_EQ(logged("Pong"), 1);
  EXPECT_EQ(settings.pings, 1);
}

// The engine made last is the current one. Destroying the older one leaves it in place, destroying
// the newer one falls back to the older, and with both gone the pointer is null.
TEST(CurrentEngine, IsNeverOneThatWasDestroyed) {
  struct Case {
    bool firstGoesFirst;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstGoesFirst ? "first made goes first" : "last made goes first");
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    Engine* stays = c.firstGoesFirst ? second.get() : first.get();
    EXPECT_EQ(Engine::Current(), second.get());
    (c.firstGoesFirst ? first : second).reset();
    EXPECT_EQ(Engine::Current(), stays);
    (c.firstGoesFirst ? second : first).reset();
    EXPECT_EQ(Engine::Current(), nullptr);
  }
}

TEST_F(Lifecycle, DelayedCallsRunOnScaledTimeAndCanBeCancelled) {
  GameObject& go = engine.CreateObject("A");
  Settings& s = go.AddComponent<Settings>();
  s.Invoke("Ping", 0.5f);
  s.Invoke("Ping", 0.1f, 0.1f);
  for (int i = 0; i < 30; ++i) engine.RunFrame(1.0 / 60);  // 0.5 s
  EXPECT_TRUE(s.IsInvoking("Ping"));
  // The repeating call is due at 0.1, 0.2, 0.3, 0.4 and 0.5 s and the single one at 0.5 s, six in
  // all. Asking for five leaves room for rounding at the last moment.
  EXPECT_GE(s.pings, 5);
  s.CancelInvoke("Ping");
  int pings = s.pings;
  for (int i = 0; i < 30; ++i) engine.RunFrame(1.0 / 60);
  EXPECT_EQ(s.pings, pings);
  LogCapture log;
  // The unknown name is reported by Invoke itself: no frame runs between this call and the check.
  s.Invoke("Missing", 0.1f);
  EXPECT_TRUE(log.Contains("Trying to Invoke method: Settings.Missing couldn't be called."));
}

TEST_F(Lifecycle, FindLooksAtActiveObjectsByNameAndPath) {
  GameObject& mission = engine.CreateObject("Mission3");
  GameObject& units = engine.CreateObject("Units", &mission.transform());
  GameObject& hidden = engine.CreateObject("Hidden", &mission.transform());
  hidden.SetActive(false);
  units.SetTag("Enemy");
  EXPECT_EQ(engine.Find("Units"), &units);
  EXPECT_EQ(engine.Find("Mission3/Units"), &units);
  EXPECT_EQ(engine.Find("Hidden"), nullptr);
  EXPECT_EQ(mission.transform().Find("Hidden"), &hidden.transform());  // child look-ups see inactive ones
  EXPECT_EQ(engine.FindWithTag("Enemy"), &units);
  // Destroy hides the object from look-ups at once; no frame has run yet to free it.
  engine.Destroy(units);
  EXPECT_EQ(engine.Find("Mission3/Units"), nullptr);
}
