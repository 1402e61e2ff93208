/*
 * Drives small animator controllers, written here as JSON, and checks which state they are in
 * after given amounts of time. A test builds an animator with the fixture's MakeAnimator, sets
 * parameters or calls Play, then calls Step with a time in seconds and reads the state info back.
 * A parameter moves the state machine in the next step, while Play acts at once. Where two moves
 * could follow each other they take two steps, so the number of steps matters. The last test
 * leaves the stepping to engine frames, to check which clock an animator follows.
 */
#include <functional>

#include "AnimationTestSupport.h"
#include "platform/base/Log.h"

using namespace eng;
using namespace animtest;

namespace {

// Pastes the conditions, a comma-separated list of JSON objects, into the one transition from A to
// B. It has no exit time and no duration, so a single step is enough to reach B. Text in extra
// lands inside B's object after its "loop" value and so has to start with a comma.
std::string TwoStates(const std::string& conditions, const std::string& extra = "") {
  return R"({ "parameters": [ {"name": "f", "type": "float"}, {"name": "i", "type": "int"},
                               {"name": "b", "type": "bool"}, {"name": "t", "type": "trigger"} ],
              "layers": [ { "name": "Base", "states": [
                { "name": "A", "loop": true, "transitions": [ { "to": "B", "conditions": [ )" +
         conditions + R"( ] } ] },
                { "name": "B", "loop": true )" +
         extra + R"( } ] } ] })";
}

struct ConditionCase {
  const char* label;
  std::string conditions;
  std::function<void(Animator&)> set;
  bool moves;
};

class Transitions : public AnimationTest {};

}  // namespace

TEST_F(Transitions, ConditionsOnEveryParameterKind) {
  auto gt = [](const char* p, float v) {
    // std::to_string writes six decimals, so gt("i", 2) gives a threshold of 2.000000 and an int
    // parameter is compared with a number written as a float.
    return std::string(R"({"parameter": ")") + p + R"(", "mode": "greater", "threshold": )" + std::to_string(v) + "}";
  };
  auto lt = [](const char* p, float v) {
    return std::string(R"({"parameter": ")") + p + R"(", "mode": "less", "threshold": )" + std::to_string(v) + "}";
  };
  auto mode = [](const char* p, const char* m, float v = 0) {
    return std::string(R"({"parameter": ")") + p + R"(", "mode": ")" + m + R"(", "threshold": )" + std::to_string(v) +
           "}";
  };
  auto flag = [](const char* p, const char* m) {
    return std::string(R"({"parameter": ")") + p + R"(", "mode": ")" + m + R"("})";
  };
  // Rows with an empty setter rely on the defaults: b starts false, so "true" stays in A and
  // "false" moves with nothing set. A trigger also works as a bool here, set by SetBool and tested
  // with mode "true".
  std::vector<ConditionCase> cases = {
      {"float above", gt("f", 0.5f), [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
      {"float at the threshold is not above", gt("f", 0.5f), [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {"float below", lt("f", 0.5f), [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
      {"float at the threshold is not below", lt("f", 0.5f), [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {"negative float below", lt("f", -0.1f), [](Animator& a) { a.SetFloat("f", -0.2f); }, true},
      {"int above", gt("i", 2), [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int equal is not above", gt("i", 2), [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"int below", lt("i", 2), [](Animator& a) { a.SetInteger("i", 1); }, true},
      {"int equals", mode("i", "equals", 2), [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int differs from equals", mode("i", "equals", 2), [](Animator& a) { a.SetInteger("i", 3); }, false},
      {"int notEqual", mode("i", "notEqual", 2), [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int notEqual when equal", mode("i", "notEqual", 2), [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"bool true", flag("b", "true"), [](Animator& a) { a.SetBool("b", true); }, true},
      {"bool true while false", flag("b", "true"), [](Animator&) {}, false},
      {"bool false by default", flag("b", "false"), [](Animator&) {}, true},
      {"bool false while true", flag("b", "false"), [](Animator& a) { a.SetBool("b", true); }, false},
      {"trigger set", flag("t", "trigger"), [](Animator& a) { a.SetTrigger("t"); }, true},
      {"trigger set then reset", flag("t", "trigger"),
       [](Animator& a) {
         a.SetTrigger("t");
         a.ResetTrigger("t");
       },
       false},
      {"trigger as true", flag("t", "true"), [](Animator& a) { a.SetBool("t", true); }, true},
      {"all conditions must hold", gt("f", 0.5f) + ", " + flag("b", "true"), [](Animator& a) { a.SetFloat("f", 1); },
       false},
      {"all conditions hold", gt("f", 0.5f) + ", " + flag("b", "true"),
       [](Animator& a) {
         a.SetFloat("f", 1);
         a.SetBool("b", true);
       },
       true},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new animator for each row, so no parameter value or state carries over from the row
    // before.
    Animator& a = MakeAnimator(TwoStates(c.conditions));
    c.set(a);
    a.Step(0.02f);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, c.moves ? "B" : "A");
  }
}

TEST_F(Transitions, ATriggerFiresOnceAndIsConsumed) {
  // A → B → A both on the same trigger: one SetTrigger moves one step only.
  Animator& a = MakeAnimator(R"({ "parameters": [ {"name": "Hit", "type": "trigger"} ],
    "layers": [ { "name": "Base", "states": [
      { "name": "A", "loop": true, "transitions": [ {"to": "B", "conditions": [ {"parameter": "Hit", "mode": "trigger"} ]} ] },
      { "name": "B", "loop": true, "transitions": [ {"to": "A", "conditions": [ {"parameter": "Hit", "mode": "trigger"} ]} ] } ] } ] })");
  a.SetTrigger("Hit");
  EXPECT_TRUE(a.GetBool("Hit"));
  a.Step(0.02f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "B");
  EXPECT_FALSE(a.GetBool("Hit"));
  // The odd count matters: a trigger that stayed set would flip the state in every step, and five
  // flips from B end on A. An even count would end on B again and hide it.
  for (int i = 0; i < 5; ++i) a.Step(0.02f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "B");
  a.SetTrigger("Hit");
  a.Step(0.02f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "A");
}

// A trigger is cleared by a transition that tests it, not by time or by other transitions. A
// leaves on its exit time alone, so Go is still set when B is entered.
TEST_F(Transitions, AnUnusedTriggerWaitsUntilAStateUsesIt) {
  Animator& a = MakeAnimator(R"({ "parameters": [ {"name": "Go", "type": "trigger"} ],
    "layers": [ { "name": "Base", "states": [
      { "name": "A", "length": 0.5, "transitions": [ {"to": "B", "exitTime": 1} ] },
      { "name": "B", "loop": true, "transitions": [ {"to": "C", "conditions": [ {"parameter": "Go", "mode": "trigger"} ]} ] },
      { "name": "C" } ] } ] })");
  a.SetTrigger("Go");  // A ignores it
  a.Step(0.3f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "A");
  EXPECT_TRUE(a.GetBool("Go"));
  // 0.3 + 0.3 s of a 0.5 s clip is 1.2, past the exit at 1. Go is already set, yet this step stops
  // at B: the move to C takes a step of its own.
  a.Step(0.3f);  // A ends → B
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "B");
  a.Step(0.02f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "C");
}

TEST_F(Transitions, ExitTimeOnAClipThatEnds) {
  Animator& a = MakeAnimator(R"({ "parameters": [ {"name": "b", "type": "bool"} ],
    "layers": [ { "name": "Base", "states": [
      { "name": "Shot", "length": 1.0, "transitions": [ {"to": "Done", "exitTime": 1.0, "conditions": [ {"parameter": "b", "mode": "true"} ]} ] },
      { "name": "Done" } ] } ] })");
  a.Step(0.9f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Shot");
  a.Step(0.2f);  // ended, but the condition is not met: the clip holds its end
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Shot");
  // Normalized time is not clamped at the end of the clip: 0.9 + 0.2 s of a 1 s clip reads as
  // about 1.1.
  EXPECT_GT(a.GetCurrentStateInfo(0).normalizedTime, 1.0f);
  a.SetBool("b", true);
  a.Step(0.02f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Done");
}

// On a loop the exit is a point that a step has to cross while the conditions hold, not a time
// after which it stays open. With an exit time of 0.5 the points are 0.5, 1.5 and so on. Setting b
// at 0.6 is too late for the first, so the state waits for 1.5.
TEST_F(Transitions, ExitTimeOnALoopOpensOncePerLoop) {
  Animator& a = MakeAnimator(R"({ "parameters": [ {"name": "b", "type": "bool"} ],
    "layers": [ { "name": "Base", "states": [
      { "name": "Loop", "length": 1.0, "loop": true,
        "transitions": [ {"to": "Out", "exitTime": 0.5, "conditions": [ {"parameter": "b", "mode": "true"} ]} ] },
      { "name": "Out" } ] } ] })");
  a.Step(0.6f);  // passed 0.5 with b false
  a.SetBool("b", true);
  a.Step(0.3f);  // 0.9: the exit is closed until the next pass
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Loop");
  a.Step(0.5f);  // 1.4: still before 1.5
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Loop");
  a.Step(0.2f);  // 1.6: passed 1.5
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Out");
}

// During a fade the source stays the current state and the destination is the next one; the
// destination becomes current when the fade is complete. Death1 is then reached from Walk, which
// has no transition of its own.
TEST_F(Transitions, CrossFadeDurationAndAnyState) {
  Animator& a = MakeAnimator(R"({ "parameters": [ {"name": "Death1", "type": "bool"}, {"name": "f", "type": "float"} ],
    "layers": [ { "name": "Base", "states": [
      { "name": "Idle", "loop": true, "transitions": [ {"to": "Walk", "duration": 0.2, "conditions": [ {"parameter": "f", "mode": "greater", "threshold": 0.1} ]} ] },
      { "name": "Walk", "loop": true },
      { "name": "Death1", "length": 1.0 } ],
      "anyState": [ {"to": "Death1", "duration": 0.1, "conditions": [ {"parameter": "Death1", "mode": "true"} ]} ] } ] })");
  a.SetFloat("f", 1.0f);
  // This step starts the fade but adds nothing to it, so after the next 0.1 s the progress is 0.1
  // / 0.2 = 0.5 and not 0.12 / 0.2 = 0.6.
  a.Step(0.02f);
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Idle");
  EXPECT_EQ(a.GetNextStateInfo(0).name, "Walk");
  a.Step(0.1f);
  EXPECT_NEAR(a.GetTransitionProgress(0), 0.5f, 1e-4f);
  a.Step(0.1f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Walk");
  // Walk ran for two steps of 0.1 s. It gives no length, and 0.2 s reading as 0.2 shows that it
  // counts as one second long.
  EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-4f);  // the destination ran during the fade

  a.SetBool("Death1", true);
  a.Step(0.02f);
  a.Step(0.1f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Death1");
  // The clip already stands at about 0.1 from the fade, and ten more steps bring it to 1.1. A
  // transition into the running state would keep setting it back, and it would not get past 1.
  for (int i = 0; i < 10; ++i) a.Step(0.1f);  // the bool stays set: no restart into itself
  EXPECT_GT(a.GetCurrentStateInfo(0).normalizedTime, 1.0f);
  EXPECT_EQ(a.GetCurrentStateInfo(0).nameHash, Animator::StringToHash("Death1"));
}

// Play takes effect without a step, so the state info can be read right after it. Called without a
// layer it finds the state on whichever layer has it; called without a time it leaves a state that
// is already playing where it is.
TEST_F(Transitions, PlayAndSpeed) {
  Animator& a = MakeAnimator(R"({ "parameters": [ {"name": "AnimSpeed", "type": "float", "default": 1} ],
    "layers": [ { "name": "Base", "states": [ { "name": "Idle", "loop": true },
                                             { "name": "Walk", "length": 2.0, "loop": true, "speedParameter": "AnimSpeed" } ] },
                { "name": "Upper", "states": [ { "name": "Empty", "loop": true }, { "name": "Fire", "length": 0.5 } ] } ] })");
  a.Play("Fire");  // found on the second layer
  EXPECT_EQ(a.GetCurrentStateInfo(1).name, "Fire");
  a.Step(0.25f);
  EXPECT_NEAR(a.GetCurrentStateInfo(1).normalizedTime, 0.5f, 1e-5f);
  a.Play("Fire", 1);  // already playing: goes on
  EXPECT_NEAR(a.GetCurrentStateInfo(1).normalizedTime, 0.5f, 1e-5f);
  a.Play("Fire", 1, 0.0f);  // restart from the beginning
  EXPECT_NEAR(a.GetCurrentStateInfo(1).normalizedTime, 0.0f, 1e-5f);
  a.Step(0.25f);
  a.Play(a.GetCurrentStateInfo(1).nameHash, 1, 0.0f);  // the same by hash
  EXPECT_NEAR(a.GetCurrentStateInfo(1).normalizedTime, 0.0f, 1e-5f);

  a.Play("Walk", 0);
  a.SetFloat("AnimSpeed", 2.0f);
  a.speed = 0.5f;
  a.Step(1.0f);  // 1 s × 0.5 × 2 of a 2 s clip
  EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);
  // The state reports the speed from its parameter, without the animator's own factor of 0.5.
  EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).speed, 2.0f);

  a.CrossFade("Idle", 0.5f, 0);
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_EQ(a.GetNextStateInfo(0).name, "Idle");
  a.Play("Walk", 0);  // Play ends a fade at once
  EXPECT_FALSE(a.IsInTransition(0));
}

// Each mistake is made three times but must be logged once, so that a wrong name used in every
// frame does not flood the log.
TEST_F(Transitions, UnknownNamesAreLoggedOnceAndIgnored) {
  Animator& a = MakeAnimator(TwoStates(R"({"parameter": "b", "mode": "true"})"), "Enemy7");
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    a.SetBool("DesertEagle", true);
    a.SetFloat("b", 1.0f);  // a bool set as a float
    a.Play("Nowhere");
    a.SetLayerWeight(4, 0.0f);
  }
  EXPECT_FALSE(a.GetBool("DesertEagle"));
  EXPECT_EQ(log.Count("'DesertEagle' does not exist"), 1);
  EXPECT_EQ(log.Count("parameter 'b' is a bool"), 1);
  EXPECT_EQ(log.Count("state 'Nowhere' could not be found"), 1);
  EXPECT_EQ(log.Count("no layer 4"), 1);
  EXPECT_TRUE(log.Contains("'Enemy7'"));
  // Play would have moved the layer at once, so still being in A shows that the unknown state was
  // ignored.
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "A");

  GameObject& bare = engine.CreateObject("NoController");
  Animator& none = bare.AddComponent<Animator>();
  none.SetBool("Jump", true);  // no controller: logged, nothing else
  none.Step(0.1f);
  EXPECT_TRUE(log.Contains("without a controller"));
  EXPECT_EQ(none.GetCurrentStateInfo(0).name, "");
}

TEST_F(Transitions, TheEngineStepsWithScaledOrUnscaledTime) {
  const std::string text =
      R"({ "layers": [ { "name": "Base", "states": [ { "name": "Idle", "length": 1, "loop": true } ] } ] })";
  Animator& scaled = MakeAnimator(text);
  Animator& unscaled = MakeAnimator(text);
  unscaled.unscaledTime = true;
  Animator& off = MakeAnimator(text);
  off.SetEnabled(false);
  engine.time().SetTimeScale(0.0f);  // paused
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(scaled.GetCurrentStateInfo(0).normalizedTime, 0.0f);
  EXPECT_NEAR(unscaled.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  engine.time().SetTimeScale(1.0f);
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02);
  EXPECT_NEAR(scaled.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(off.GetCurrentStateInfo(0).normalizedTime, 0.0f);
  // Time spent disabled is not made up for: after twenty frames off, the first enabled frame adds
  // just its own 0.02 s.
  off.SetEnabled(true);
  engine.RunFrame(0.02);
  EXPECT_NEAR(off.GetCurrentStateInfo(0).normalizedTime, 0.02f, 1e-4f);  // kept its state while off
}
