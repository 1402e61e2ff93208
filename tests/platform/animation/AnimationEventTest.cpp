#include "AnimationTestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/base/Log.h"

using namespace eng;
using namespace animtest;

namespace {

// One looping 1 s clip with an event at 0.5 s, and an upper layer whose clip has one at 0.25 s.
const char* kLooping = R"({ "layers": [
  { "name": "Base", "states": [ { "name": "Walk", "length": 1.0, "loop": true,
      "events": [ { "time": 0.5, "function": "OnStep", "string": "Footstep_5" } ] } ] },
  { "name": "Upper", "states": [ { "name": "Aim", "length": 0.5, "loop": true,
      "events": [ { "time": 0.25, "function": "OnUpper", "int": 3 } ] } ] } ] })";

class Events : public AnimationTest {};

}  // namespace

TEST_F(Events, AClipEventCallsTheNamedMethodAtItsTime) {
  MakeAnimator(kLooping);
  for (int i = 0; i < 24; ++i) engine.RunFrame(0.02);  // 0.48 s
  EXPECT_EQ(receiver->Count("OnStep"), 0);
  for (int i = 0; i < 2; ++i) engine.RunFrame(0.02);  // 0.52 s
  ASSERT_EQ(receiver->Count("OnStep"), 1);
  EXPECT_NEAR(receiver->calls[1].time, 0.5, 0.021);  // calls[0] is the upper layer's at 0.25
  EXPECT_EQ(std::get<std::string>(receiver->calls[1].arg), "Footstep_5");
  EXPECT_EQ(std::get<int>(receiver->calls[0].arg), 3);
}

TEST_F(Events, UnderBulletTimeTheEventWaitsForScaledTime) {
  MakeAnimator(kLooping);
  engine.time().SetTimeScale(0.1f);
  int frames = 0;
  while (receiver->Count("OnStep") == 0 && frames < 1000) {
    engine.RunFrame(1.0 / 60.0);
    ++frames;
  }
  ASSERT_EQ(receiver->Count("OnStep"), 1);
  // 0.5 s of scaled time at 1/600 s a frame: the first frame at or past it.
  EXPECT_NEAR(frames, 300.5, 1.0);
  EXPECT_NEAR(receiver->calls.back().time, 0.5, 1.0 / 600.0 + 1e-6);
  for (int i = 0; i < 100; ++i) engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(receiver->Count("OnStep"), 1);  // once per pass, however many small frames follow
}

TEST_F(Events, AFrameThatSpansTheEventFiresItOnce) {
  Animator& a = MakeAnimator(kLooping);
  a.Step(0.4f);
  a.Step(0.3f);  // 0.4 → 0.7
  EXPECT_EQ(receiver->Count("OnStep"), 1);
  a.Step(0.0f);   // no time, no events
  a.Step(0.25f);  // 0.95
  EXPECT_EQ(receiver->Count("OnStep"), 1);
}

TEST_F(Events, LoopingClipsFireOncePerLoop) {
  Animator& a = MakeAnimator(kLooping);
  for (int i = 0; i < 160; ++i) a.Step(0.02f);  // 3.2 s: passes at 0.5, 1.5, 2.5
  EXPECT_EQ(receiver->Count("OnStep"), 3);
  EXPECT_EQ(receiver->Count("OnUpper"), 6);  // 0.25, 0.75, … 2.75
  a.Step(2.0f);                              // one step over two whole loops fires both passes
  EXPECT_EQ(receiver->Count("OnStep"), 5);
}

TEST_F(Events, EventsAtTheStartAndTheEndOfAClipThatEnds) {
  Animator& a = MakeAnimator(R"({ "layers": [ { "name": "Base", "states": [ { "name": "Shot", "length": 0.5,
      "events": [ { "time": 0, "function": "OnFire", "float": 1.5 }, { "time": 0.5, "function": "OnStep" } ] } ] } ] })");
  a.Step(0.1f);
  EXPECT_EQ(receiver->Count("OnFire"), 1);
  EXPECT_FLOAT_EQ(std::get<float>(receiver->calls[0].arg), 1.5f);
  a.Step(0.4f);  // exactly at the end
  EXPECT_EQ(receiver->Count("OnStep"), 1);
  a.Step(1.0f);  // the finished clip fires nothing more
  EXPECT_EQ(receiver->calls.size(), 2u);
  a.Play("Shot", 0, 0.0f);  // a new pass fires both again
  a.Step(0.6f);
  EXPECT_EQ(receiver->calls.size(), 4u);
}

TEST_F(Events, ASwitchedOffLayerFiresNoEvents) {
  Animator& a = MakeAnimator(kLooping);
  a.SetLayerWeight(1, 0.0f);
  a.Step(1.0f);
  EXPECT_EQ(receiver->Count("OnUpper"), 0);
  EXPECT_EQ(receiver->Count("OnStep"), 1);                            // the base layer goes on
  EXPECT_NEAR(a.GetCurrentStateInfo(1).normalizedTime, 2.0f, 1e-5f);  // its clock runs all the same
  a.SetLayerWeight(1, 0.3f);
  a.Step(0.5f);
  EXPECT_EQ(receiver->Count("OnUpper"), 1);
}

TEST_F(Events, EventsWithoutAReceiverAreLoggedOnce) {
  GameObject& go = engine.CreateObject("Corpse");
  Animator& a = go.AddComponent<Animator>();
  a.SetController(AnimatorController::ParseText(kLooping, "inline.json"));
  LogCapture log;
  a.Step(3.0f);
  EXPECT_EQ(log.Count("clip event 'OnStep' of state 'Walk' has no receiver"), 1);
}

TEST_F(Events, AHandlerMayPlayAnotherStateOrDestroyTheObject) {
  class Killer : public Component {
   public:
    void OnStep(const MessageArg&) { engine().Destroy(gameObject()); }
  };
  TypeRegistry::Get().RegisterComponent<Killer>("AnimTestKiller",
                                                [](ClassBuilder<Killer>& b) { b.Method("OnStep", &Killer::OnStep); });
  Animator& a =
      MakeAnimator(R"({ "layers": [ { "name": "Base", "states": [ { "name": "Walk", "length": 0.1, "loop": true,
      "events": [ { "time": 0.05, "function": "OnStep" } ] } ] } ] })");
  a.gameObject().AddComponent<Killer>();
  a.Step(0.35f);  // three passes, but the first handler destroys the object
  EXPECT_EQ(receiver->Count("OnStep"), 1);
  engine.RunFrame(0.02);
}

TEST_F(Events, WithTheAnimationSystemParametersSetThisFrameCountThisFrame) {
  // A game component set up before its animator drives it; the animator still sees this frame's value.
  class Driver : public Component {
   public:
    Animator* animator = nullptr;
    std::string seenLate;

   protected:
    void Update() override { animator->SetBool("Go", true); }
    void LateUpdate() override { seenLate = animator->GetCurrentStateInfo(0).name; }
  };
  TypeRegistry::Get().RegisterComponent<Driver>("AnimTestDriver");
  const char* text = R"({ "parameters": [ {"name": "Go", "type": "bool"} ], "layers": [ { "name": "Base", "states": [
      { "name": "Idle", "loop": true, "transitions": [ {"to": "Run", "conditions": [ {"parameter": "Go", "mode": "true"} ]} ] },
      { "name": "Run", "loop": true } ] } ] })";
  auto run = [&](bool withSystem) {
    Engine e(FixtureOptions());
    if (withSystem) e.AddSystem<AnimationSystem>();
    GameObject& go = e.CreateObject("Figure");
    Animator& a = go.AddComponent<Animator>();
    a.SetController(AnimatorController::ParseText(text, "inline.json"));
    Driver& d = go.AddComponent<Driver>();
    d.animator = &a;
    e.RunFrame(0.02);
    return d.seenLate;
  };
  EXPECT_EQ(run(true), "Run");
  EXPECT_EQ(run(false), "Idle");  // stepped in its own update, before the driver's
}
