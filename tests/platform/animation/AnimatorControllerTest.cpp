/*
 * Parses animator controllers from text and from files, and checks what an animator does with
 * them. Faulty text given straight to the parser must throw an error that tells the place, while
 * an animator given a faulty or missing path only logs it and is left without a controller. Files
 * that load go into a static cache, which the fixture empties after each test so that none sees
 * another's controllers. The last test steps the game's own soldier controller by hand, setting
 * parameters and reading back the state each layer has reached.
 */
#include "AnimationTestSupport.h"
#include "platform/base/Log.h"

using namespace eng;
using namespace animtest;

namespace {

class ControllerFiles : public AnimationTest {
 protected:
  // The cache is static and would outlive the engine of the test that filled it.
  void TearDown() override { AnimatorController::ClearCache(); }
};

// Wraps states in a one-layer controller that declares a float "f" and a bool "b" for conditions
// to use. The extra text lands before the "states" key, so it must end with its own comma.
std::string Layer(const std::string& states, const std::string& more = "") {
  return R"({ "parameters": [ {"name": "f", "type": "float"}, {"name": "b", "type": "bool"} ],
              "layers": [ { "name": "Base", )" +
         more + R"( "states": [ )" + states + " ] } ] }";
}

}  // namespace

TEST_F(ControllerFiles, ErrorsNameTheFileAndThePlace) {
  struct Case {
    std::string text;
    // Only a part of the full error, so a case may leave out the file name or the layer in front.
    std::string message;
  };
  // Places are counted from 1 in the messages. The two large speeds fail at different stages:
  // 1e400 is beyond a double and is refused with its line and column, while 1e39 fits a double but
  // not a float (about 3.4e38) and is refused by key.
  const std::vector<Case> cases = {
      {Layer(
           R"({"name": "Idle", "transitions": [ {"to": "Rn", "conditions": [ {"parameter": "b", "mode": "true"} ]} ]})"),
       "bad.json: layer 'Base', state 'Idle', transition 1: no state named 'Rn' in layer 'Base'"},
      {Layer(
           R"({"name": "Idle"}, {"name": "Walk", "transitions": [ {"to": "Idle", "conditions": [ {"parameter": "Speed", "mode": "true"} ]} ]})"),
       "state 'Walk', transition 1 (to 'Idle'), condition 1: no parameter named 'Speed'"},
      {Layer(
           R"({"name": "Idle", "transitions": [ {"to": "Idle", "conditions": [ {"parameter": "b", "mode": "greater", "threshold": 1} ]} ]})"),
       "condition 1: mode 'greater' does not apply to bool parameter 'b'"},
      {Layer(
           R"({"name": "Idle", "transitions": [ {"to": "Idle", "conditions": [ {"parameter": "f", "mode": "less"} ]} ]})"),
       "condition 1: missing 'threshold'"},
      {Layer(R"({"name": "Idle", "transitions": [ {"to": "Idle"} ]})"),
       "state 'Idle', transition 1 (to 'Idle'): a transition needs conditions or an exit time"},
      {Layer(R"({"name": "Idle", "length": 0})"), "layer 'Base', state 'Idle': 'length' must be above 0"},
      {Layer(R"({"name": "Idle", "lenght": 2})"), "layer 'Base', state 'Idle': unknown key 'lenght'"},
      {Layer(R"({"name": "Idle", "events": [ {"time": 2, "function": "PlaySFX"} ]})"),
       "state 'Idle', event 1: time 2.000000 lies outside the clip"},
      {Layer(R"({"name": "Idle", "events": [ {"time": 0.5, "function": "PlaySFX", "string": "a", "int": 2} ]})"),
       "state 'Idle', event 1: an event takes one argument at most"},
      {Layer(R"({"name": "Idle", "speedParameter": "b"})"), "state 'Idle': speed parameter 'b' must be a float"},
      {Layer(R"({"name": "Idle"}, {"name": "Idle"})"), "layer 'Base', state 'Idle': declared twice"},
      {Layer(R"({"name": "Idle"})", R"("defaultState": "Run",)"), "layer 'Base': default state 'Run' is not a state"},
      {Layer(R"({"name": "Idle"})", R"("anyState": [ {"to": "Idle", "exitTime": 1} ],)"),
       "any-state transition 1 (to 'Idle'): an any-state transition needs conditions"},
      {R"({ "parameters": [ {"name": "x", "type": "double"} ], "layers": [] })", "parameter 'x': type 'double' is not"},
      {R"({ "parameters": [] })", "bad.json: missing 'layers'"},
      {R"({ "layers": [ )", "bad.json: "},
      // Numbers out of range are faults of the file, told with the place like any other.
      {Layer(R"({"name": "Idle",
                 "speed": 1e400})"),
       "bad.json: line 3, column 27: the number 1e400 is too large"},
      {Layer(R"({"name": "Idle", "speed": 1e39})"), "'speed' must be finite and within the range of a float"},
      {R"({ "parameters": [ {"name": "i", "type": "int", "default": 4294967296} ], "layers": [] })",
       "parameter 'i': 'default' is outside the range of an int: 4294967296"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      AnimatorController::ParseText(c.text, "bad.json");
      // Reached only when the parser accepted the text. It does not end the test, so the remaining
      // cases still run; an exception of another type is not caught here and fails the test.
      ADD_FAILURE() << "no error";
    } catch (const AnimatorControllerError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(ControllerFiles, AnAnimatorWithABrokenOrMissingFileLogsAndStaysStill) {
  LogCapture log;
  GameObject& go = engine.CreateObject("Soldier");
  Animator& a = go.AddComponent<Animator>();
  a.SetControllerPath("Animators/Broken");
  EXPECT_FALSE(a.hasController());
  EXPECT_TRUE(log.Contains("Broken.json: layer 'Base', state 'Idle', transition 1: no state named 'Rn'"));
  // The log names the object as well as the file, so the figure left standing still can be found.
  EXPECT_TRUE(log.Contains("'Soldier'"));
  a.SetControllerPath("Animators/Nowhere");
  EXPECT_TRUE(log.Contains("Animator controller not found: Animators/Nowhere"));
  engine.RunFrame(0.02);  // no controller: nothing happens, nothing throws
  // Two failed paths do not spoil the animator: a good one still takes effect, and its starting
  // state can be read before any step.
  a.SetControllerPath("Animators/Walker");
  EXPECT_TRUE(a.hasController());
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Idle");
}

TEST_F(ControllerFiles, AFileIsLoadedOnceAndShared) {
  auto first = AnimatorController::Load(engine.resources(), "Animators/Walker");
  auto second = AnimatorController::Load(engine.resources(), "Animators/Walker");
  // Compares addresses, since equal contents would not show that the second load came from the
  // cache.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->layers().size(), 2u);
  EXPECT_EQ(first->layers()[1].mask, (std::vector<std::string>{"LeftArm", "RightArm", "Body"}));
}

TEST_F(ControllerFiles, TheSoldierControllerWalksRunsFiresAndDies) {
  Engine::Options o;
  // Uses the game's assets in an engine of its own, because the fixture's engine reads the test
  // fixtures.
  o.assets = TOLVAR_TEST_ASSETS;
  Engine game(o);
  GameObject& go = game.CreateObject("Soldier");
  Animator& a = go.AddComponent<Animator>();
  a.SetControllerPath("Animators/Soldier");
  ASSERT_TRUE(a.hasController());
  ASSERT_EQ(a.layerCount(), 2);
  EXPECT_EQ(a.GetLayerIndex("UpperBody"), 1);
  // Steps the animator alone for 30 × 0.02 = 0.6 s, time enough for the transitions checked here
  // to be taken and finished.
  auto settle = [&] {
    for (int i = 0; i < 30; ++i) a.Step(0.02f);
  };
  a.SetFloat("Vertical", 0.5f);
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Walk");
  a.SetFloat("Vertical", 1.0f);
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Run");
  a.SetFloat("Vertical", 0.0f);
  // The negative value shows that movement to either side must count, not just values above a
  // threshold. Both axes are set before settling, so the soldier goes from Run to Walk.
  a.SetFloat("Horizontal", -0.8f);  // strafing walks
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Walk");
  a.SetFloat("Horizontal", 0.0f);
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Idle");

  a.SetBool("Fire1", true);
  // Firing is read from layer 1, the upper body, apart from the walking states on layer 0.
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(1).name, "Fire");
  a.SetBool("Fire1", false);
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(1).name, "Empty");

  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(a.HasState(0, "Death" + std::to_string(n)));
  a.SetLayerWeight(1, 0.0f);
  a.SetBool("Death3", true);
  // Play goes to the state directly. Settling afterwards shows that no transition takes the
  // soldier out of his death again within 0.6 s, though the movement values are all at rest.
  a.Play("Death3");
  settle();
  EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Death3");
}
