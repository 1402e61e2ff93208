// Frame-stamped virtual buttons and axes driven by code, read the way game code reads them.
#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"

using namespace eng;
using inputtest::InputTest;

namespace {

// What one frame reads of a button: held is the state, while down and up mark the frame in which
// it changed. The defaulted comparison lets whole vectors of readings be compared.
struct Reading {
  bool held, down, up;
  bool operator==(const Reading&) const = default;
};

// Lets gtest print readable values when a comparison fails. It must stay in the namespace of
// Reading to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
  return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

class VirtualButtons : public InputTest {
 protected:
  // What the update phase of each frame saw of "Jump".
  std::vector<Reading> seen;
  // The base constructor has already created the probe when SetUp runs. The callback adds one
  // reading per update, so seen[i] belongs to frame i.
  void SetUp() override {
    probe->onUpdate = [this] {
      seen.push_back({Input::GetButton("Jump"), Input::GetButtonDown("Jump"), Input::GetButtonUp("Jump")});
    };
  }
};

}  // namespace

// A tap shorter than a frame must not get lost: the first frame reads held, down and up together,
// and the second is idle.
TEST_F(VirtualButtons, PressAndReleaseBetweenFramesIsSeenPressedOnce) {
  input.SetButtonDown("Jump");
  input.SetButtonUp("Jump");
  Frame();
  Frame();
  EXPECT_EQ(seen, (std::vector<Reading>{{true, true, true}, {false, false, false}}));
}

TEST_F(VirtualButtons, HeldAcrossFramesThenReleased) {
  input.SetButtonDown("Jump");
  Frame();
  Frame();
  input.SetButtonUp("Jump");
  Frame();
  Frame();
  // In the frame that sees the release, held is already false and up is true for that frame alone.
  EXPECT_EQ(seen, (std::vector<Reading>{
                      {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}));
}

TEST_F(VirtualButtons, PressBeforeUpdatesAndReleaseInLatePhaseCountsForThatFrame) {
  // An interface button pressed before the game's updates and let go after them (the hub releases
  // "Use" in the late phase): the updates see one press, the next frame sees the release.
  struct Early : EngineSystem {
    // Asks for a single press. BeginFrame runs ahead of the component updates and clears the flag,
    // so later frames do not press again.
    bool press = false;
    void BeginFrame(Engine& e) override {
      if (press) e.GetSystem<InputSystem>()->SetButtonDown("Jump");
      press = false;
    }
  };
  Early& early = engine.AddSystem<Early>();
  // Runs in every frame, including those where the button is already up. Such a repeated release
  // gives no further up, as the idle third reading shows.
  probe->onLateUpdate = [this] { input.SetButtonUp("Jump"); };
  early.press = true;
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(seen, (std::vector<Reading>{{true, true, false}, {false, false, true}, {false, false, false}}));
}

TEST_F(VirtualButtons, PressDuringLatePhaseCountsForTheNextFrame) {
  int frame = 0;
  probe->onLateUpdate = [&] {
    // The counter rises inside the condition, so the first late update is frame 1. The check below
    // relies on that value.
    if (++frame == 1) input.SetButtonDown("Jump");
    // A late reader of the same frame does not see the press yet.
    if (frame == 1) {
      EXPECT_FALSE(input.GetButtonDown("Jump"));
    }
  };
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(seen, (std::vector<Reading>{{false, false, false}, {true, true, false}, {true, false, false}}));
}

TEST_F(VirtualButtons, RepeatedPressWhileHeldIsNoNewPress) {
  input.SetButtonDown("Jump");
  Frame();
  input.SetButtonDown("Jump");
  Frame();
  EXPECT_EQ(seen, (std::vector<Reading>{{true, true, false}, {true, false, false}}));
}

TEST_F(InputTest, UnknownNamesReadIdleAndAreLoggedOnce) {
  LogCapture log;
  Frame();
  EXPECT_EQ(input.GetAxis("Nope"), 0.0f);
  EXPECT_EQ(input.GetAxisRaw("Nope"), 0.0f);
  EXPECT_FALSE(input.GetButton("Nope"));
  EXPECT_FALSE(input.GetButtonDown("Nope"));
  EXPECT_FALSE(input.GetButtonUp("Nope"));
  EXPECT_FALSE(input.GetKey(std::string_view("NoSuchKey")));
  EXPECT_FALSE(input.GetKeyDown(std::string_view("NoSuchKey")));
  // Five reads of "Nope" give two messages: both axis reads share one, and the three button reads
  // share the other.
  EXPECT_EQ(log.Count("\"Nope\""), 2);  // once as an axis, once as a button
  EXPECT_EQ(log.Count("\"NoSuchKey\""), 1);
  // Reading an unknown name does not create it.
  EXPECT_FALSE(input.AxisExists("Nope"));
  EXPECT_FALSE(input.ButtonExists("Nope"));
}

TEST_F(InputTest, CodeAxesKeepTheirValueAndTheStrongestSourceWins) {
  // With gravity and sensitivity at 0 a key drives the axis to its full value within one frame, so
  // no smoothing blurs the numbers below.
  input.SetBindings(inputtest::Bindings(R"({"axes": [{"name": "Horizontal", "negative": ["A"], "positive": ["D"],
                                            "gravity": 0, "sensitivity": 0}]})"));
  input.SetAxis("Horizontal", 0.4f);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.4f);
  input.KeyDown(KeyCode::A);
  Frame();
  // Strength is measured without the sign: the key's -1 beats the 0.4 set by code. That value is
  // kept meanwhile and shows again once the key is up, with no new SetAxis.
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);
  input.KeyUp(KeyCode::A);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.4f);
  input.SetAxisNegative("Horizontal");
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);  // code values show at once
  input.SetAxisZero("Horizontal");
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, RegisteringAndUnregisteringNames) {
  LogCapture log;
  input.RegisterAxis("Mouse X");
  EXPECT_TRUE(input.AxisExists("Mouse X"));
  input.SetAxis("Mouse X", 0.5f);
  input.UnregisterAxis("Mouse X");
  EXPECT_FALSE(input.AxisExists("Mouse X"));
  input.RegisterAxis("Mouse X");
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);  // a new registration starts at rest

  // Pressing from code is enough to make a name known; no RegisterButton comes before it, and the
  // log check at the end shows that this draws no complaint.
  input.SetButtonDown("Fire1");
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  input.UnregisterButton("Fire1");
  EXPECT_FALSE(input.ButtonExists("Fire1"));
  EXPECT_FALSE(log.Contains("[Input]"));
}

// A button is held as long as the mouse or the code holds it. A second holder joining gives no
// down, the first one leaving gives no up, and the up comes when the last lets go.
TEST_F(InputTest, CodeAndDevicesHoldTheSameButtonTogether) {
  input.SetBindings(inputtest::Bindings(R"({"buttons": [{"name": "Fire1", "inputs": ["Mouse Left"]}]})"));
  input.MouseButtonDown(0);
  Frame();
  input.SetButtonDown("Fire1");  // the on-screen button joins a held mouse button: no second press
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_FALSE(input.GetButtonDown("Fire1"));
  input.MouseButtonUp(0);
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  input.SetButtonUp("Fire1");
  Frame();
  EXPECT_FALSE(input.GetButton("Fire1"));
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(InputTest, LayerSurvivesRebindingAndReadsWithoutAnEngineAreIdle) {
  input.SetButtonDown("Use");
  input.SetAxis("Vertical", 1.0f);
  // The new bindings name neither "Use" nor "Vertical". Values set by code are stored apart from
  // the bindings and must outlive their replacement.
  input.SetBindings(inputtest::Bindings(R"({"buttons": [{"name": "Jump", "inputs": ["Space"]}]})"));
  Frame();
  EXPECT_TRUE(Input::GetButton("Use"));
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_EQ(Input::System(), &input);
}

TEST(InputWithoutEngine, StaticReadsAreIdle) {
  // Needs a plain TEST without the engine fixture, and engines of earlier tests must have cleared
  // the current pointer when they were destroyed.
  ASSERT_EQ(Engine::Current(), nullptr);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_FALSE(Input::anyKey());
  Input::SetButtonDown("Jump");  // dropped, no crash
}

TEST(InputAcrossScenes, HeldButtonsAndAxesSurviveASceneLoad) {
  Engine::Options options;
  options.assets = TOLVAR_TEST_SOURCE_DIR "/fixtures";
  Engine engine(options);
  InputSystem& input = engine.AddSystem<InputSystem>();
  engine.scenes().RegisterScene("Street", 0);
  input.SetButtonDown("Fire1");
  input.SetAxis("Horizontal", -1.0f);
  engine.RunFrame(0.02);
  engine.scenes().LoadScene("Street");
  engine.RunFrame(0.02);
  // Proves that the scene was really loaded; otherwise the checks below could pass without a scene
  // change.
  ASSERT_NE(engine.Find("Ground"), nullptr);
  engine.RunFrame(0.02);
  EXPECT_TRUE(input.GetButton("Fire1"));
  // The button must stay held straight through the load. A release and a new press around it would
  // show up here as a second down.
  EXPECT_FALSE(input.GetButtonDown("Fire1"));
  EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputTest, CursorStateIsKeptWithoutAWindow) {
  input.SetCursorVisible(false);
  input.SetCursorLockMode(CursorLockMode::Locked);
  Frame();
  EXPECT_FALSE(Input::cursorVisible());
  EXPECT_EQ(Input::cursorLockMode(), CursorLockMode::Locked);
}
