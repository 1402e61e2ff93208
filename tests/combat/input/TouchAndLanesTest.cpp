/*
 * Checks the phone-side controls: lane stepping, the drag threshold, the look curves and the touch
 * overlay that turns stick values into input axes and buttons. Overlay tests write stick positions
 * into members that the hooks read, run a frame and then read the result from the input system.
 * The curves come from one MobileControlsSettings instance reached through static functions, so it
 * has to be created before any shaping is expected. The density hook and the phone flag are
 * likewise set before the component that reads them is created.
 */
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayerInputFixture.h"
#include "combat/input/CharacterSwipe.h"
#include "combat/input/DragTresholdUtil.h"
#include "combat/input/MobileControlsSettings.h"
#include "combat/input/TouchToTolvarMobileControls.h"
#include "core/startup/Scripts.h"
#include "platform/input/Input.h"
#include "platform/scene/ObjectFile.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"

namespace tolvar {
namespace {

using eng::KeyCode;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Lanes : public testing::PlayerInputFixture {};

TEST_F(Lanes, ArrowKeysStepBetweenLanesAndStopAtTheEnds) {
  eng::GameObject& runner = engine.CreateObject("Runner");
  // An x of 9 lies on none of the lanes, while y and z get values that the stepping must leave
  // alone.
  runner.transform().SetLocalPosition({9, 2, 5});
  auto& swipe = runner.AddComponent<CharacterSwipe>();
  Frame();
  EXPECT_EQ(Scripts::characterSwipe.get(), &swipe);

  struct Step {
    // The runner begins in the middle lane, index 1, so the first left arrow already reaches the
    // end. The lanes lie at x = -3.5, 0 and 3.5.
    KeyCode key;
    int index;
    float x;
  };
  const Step steps[] = {
      {KeyCode::LeftArrow, 0, -3.5f}, {KeyCode::LeftArrow, 0, -3.5f},  // already at the left end
      {KeyCode::RightArrow, 1, 0.0f}, {KeyCode::RightArrow, 2, 3.5f}, {KeyCode::RightArrow, 2, 3.5f},
  };
  for (const Step& s : steps) {
    // Because x is 99 before each press, even a press that cannot go further must put the runner
    // back on its lane, as the second left arrow does at -3.5.
    runner.transform().SetLocalPosition({99, 2, 5});  // moved by something else: the lane is re-applied
    input.KeyDown(s.key);
    Frame();
    input.KeyUp(s.key);
    Frame();  // holding or releasing moves nothing further
    EXPECT_EQ(swipe.currentIndex, s.index);
    EXPECT_FLOAT_EQ(runner.transform().localPosition().x, s.x);
    EXPECT_FLOAT_EQ(runner.transform().localPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(runner.transform().localPosition().z, 5.0f);
  }
}

TEST_F(Lanes, BothArrowsInOneFrameMoveLeftOnly) {
  auto& swipe = engine.CreateObject("Runner").AddComponent<CharacterSwipe>();
  Frame();
  input.KeyDown(KeyCode::LeftArrow);
  input.KeyDown(KeyCode::RightArrow);
  Frame();
  // Starting from lane 1, a right step would give 2 and both steps together would give 1, so 0
  // shows that left wins.
  EXPECT_EQ(swipe.currentIndex, 0);
}

TEST(DragThreshold, ScalesWithScreenDensityAndNeverShrinks) {
  struct Case {
    float dpi;
    int threshold, expected;
  };
  // The factor is the density divided by 160: 480 gives 3 and turns 10 into 30. A density of 120
  // would give 7.5, but the threshold stays at 10, as it does for a density of 0. A threshold of 0
  // stays 0.
  const Case cases[] = {{480, 10, 30}, {320, 10, 20}, {120, 10, 10}, {0, 10, 10}, {480, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(DragTresholdUtil::ScaledThreshold(c.threshold, c.dpi), c.expected) << c.dpi;
}

TEST_F(Lanes, DragThresholdIsScaledOnceOnItsFirstFrame) {
  auto& events = engine.CreateObject("EventSystem").AddComponent<eng::EventSystem>();
  events.SetPixelDragThreshold(10);
  // The hook has to be in place before the first frame, as the density is used on that frame only.
  PlayerInputHooks::Get().screenDpi = [] { return 480.0f; };
  engine.CreateObject("Scaler").AddComponent<DragTresholdUtil>();
  Frame();
  EXPECT_EQ(events.pixelDragThreshold(), 30);
  // Scaling again would turn 30 into 90.
  Frame();
  EXPECT_EQ(events.pixelDragThreshold(), 30) << "scaled on the first frame only";
}

TEST_F(Lanes, LookCurvesShapeTheMagnitudeAndKeepTheSign) {
  // This has to come before the settings are created, as it tests the path without an instance.
  EXPECT_FLOAT_EQ(MobileControlsSettings::GetTouchSpeedForXAxis(0.25f), 0.25f) << "no settings: unshaped";
  auto& settings = engine.CreateObject("Settings").AddComponent<MobileControlsSettings>();
  // Reachable before its first frame, for controls that run earlier.
  ASSERT_EQ(MobileControlsSettings::instance(), &settings);
  // At 0.25 this curve is an eighth of the way along: 3 × 0.125² - 2 × 0.125³ = 0.04296875, times
  // 4 gives 0.171875. The curve is read at the size of the input and the sign is put back
  // afterwards, so -20 is held at the end value and gives -4.
  settings.lookSensitivityCurveY = eng::KeyframeCurve({{0, 0}, {2, 4}});
  struct Case {
    float v, x, y;
  };
  // Default X curve eases 0..1: 0.25 → 0.15625, held at 1 past its end; the Y curve eases 0..4 over 0..2.
  const Case cases[] = {
      {0.25f, 0.15625f, 0.171875f}, {-0.25f, -0.15625f, -0.171875f}, {0, 0, 0}, {3, 1, 4}, {-20, -1, -4}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MobileControlsSettings::GetTouchSpeedForXAxis(c.v), c.x) << c.v;
    EXPECT_FLOAT_EQ(MobileControlsSettings::GetTouchSpeedForYAxis(c.v), c.y) << c.v;
  }
  // Zero counts as positive, so the sign is always 1 or -1 and multiplying by it cannot wipe out a
  // value.
  EXPECT_EQ(MobileControlsSettings::GetSign(0), 1.0f);
  EXPECT_EQ(MobileControlsSettings::GetSign(-0.1f), -1.0f);
}

TEST_F(Lanes, LookCurvesAuthoredInASceneKeepTheirShape) {
  // A steep start that flattens out, with slopes the scene gives: not the default ease.
  const char* scene = R"({"objects": [{"name": "Settings", "components": [{"type": "MobileControlsSettings",
      "lookSensitivityCurveX": [{"time": 0, "value": 0, "outTangent": 4}, {"time": 1, "value": 2, "inTangent": 0}],
      "lookSensitivityCurveY": [[0, 0, 1, 1], [4, 4, 1, 1]]}]}]})";
  eng::ObjectFileOptions options;
  // The scene is parsed from the string above; this only gives it a file name.
  options.fileName = "Scenes/Controls.json";
  eng::BuildObjects(engine, nlohmann::json::parse(scene), options);
  ASSERT_NE(MobileControlsSettings::instance(), nullptr);
  // The same curve built by hand, each key as time, value, slope in, slope out. The scene gives
  // its X keys by field name and its Y keys as plain arrays, so both spellings are covered.
  const eng::KeyframeCurve authored({{0, 0, 0, 4}, {1, 2, 0, 0}});
  for (float v : {0.1f, 0.25f, 0.5f, 0.9f, 3.0f}) {
    EXPECT_FLOAT_EQ(MobileControlsSettings::GetTouchSpeedForXAxis(v), authored.Evaluate(v)) << v;
    EXPECT_FLOAT_EQ(MobileControlsSettings::GetTouchSpeedForXAxis(-v), -authored.Evaluate(v)) << v;
    EXPECT_NEAR(MobileControlsSettings::GetTouchSpeedForYAxis(v), v, 1e-5f) << "a straight line: " << v;
  }
  // An ease from 0 to 2 with flat ends would give only 0.3125 here, below the 0.5 asked for, so
  // slopes lost in loading would fail this check.
  EXPECT_GT(MobileControlsSettings::GetTouchSpeedForXAxis(0.25f), 0.25f * 2) << "steeper than a straight line";
}

// The phone overlay fed from a scripted touch device.
class Overlay : public testing::PlayerInputFixture {
 protected:
  Overlay() {
    GameData::mobile = true;
    PlayerInputHooks& hooks = PlayerInputHooks::Get();
    // The hooks read the members below through this, so a test moves a stick by assigning to it.
    // The base fixture's destructor drops the hooks again.
    hooks.rightStick = [this] { return right; };
    hooks.leftStick = [this] { return left; };
    hooks.actionButton1 = [this] { return action; };
    engine.CreateObject("Settings").AddComponent<MobileControlsSettings>();
  }
  TouchToTolvarMobileControls& MakeOverlay() {
    eng::GameObject& o = engine.CreateObject("Touch Controls");
    // Both children must exist before the component is added, because the overlay takes over the
    // axes or hides its sticks during AddComponent, without waiting for a frame.
    engine.CreateObject("Touch Stick Control", &o.transform());
    engine.CreateObject("Touch Track ControlRight", &o.transform());
    return o.AddComponent<TouchToTolvarMobileControls>();
  }

  eng::Vector2 right, left;
  bool action = false;
};

TEST_F(Overlay, SticksDriveTheLookAndMoveAxes) {
  input.SetAxis("Mouse X", 5);  // whatever code set before the overlay took the axes over is dropped
  auto& overlay = MakeOverlay();
  // No frame has run since the 5 was set, so the drop happens while the overlay is being created.
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(overlay.m_HorizontalVirtualAxisMove, "Horizontal");

  right = {0.25f, -0.5f};
  left = {0.3f, 1.0f};
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.25f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.5f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);

  overlay.disableMove = true;
  overlay.disableAiming = true;
  // Both sticks jump to new values here, so unchanged axes show that nothing was written, not even
  // a zero.
  right = {1, 1};
  left = {-1, -1};
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.25f) << "aiming disabled: the look axes keep their value";
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f);
}

TEST_F(Overlay, CurvesShapeOnlyTheInnerRangeTheSameOnBothSides) {
  auto& overlay = MakeOverlay();
  overlay.useCurves = true;
  struct Case {
    bool clamp;
    float stick, look;
  };
  // Inside the range 0.25 is shaped to 0.15625. A stick of 3 stays 3, although the curve would
  // hold it at 1, and only clampValues brings it down to 1. Both axes share one expected value
  // because the Y curve is left at its default here.
  const Case cases[] = {
      {false, 0.25f, 0.15625f},
      {false, -0.25f, -0.15625f},
      {false, 1, 1},
      {false, -1, -1},
      {false, 3, 3},
      {false, -3, -3},  // full deflection passes raw either way
      {true, -3, -1},
      {true, 3, 1},
  };
  for (const Case& c : cases) {
    overlay.clampValues = c.clamp;
    right = {c.stick, c.stick};
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), c.look) << c.stick << (c.clamp ? " clamped" : "");
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), c.look) << c.stick << (c.clamp ? " clamped" : "");
  }
}

TEST_F(Overlay, ActionButtonFiresAndALookStickAwayFromRestAims) {
  MakeOverlay();
  // A frame with the button up comes first, so the next one sees a real change from up to down.
  Frame();
  action = true;
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_FALSE(input.GetButtonDown("Fire1")) << "pressed once, then held";
  action = false;
  Frame();
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
  EXPECT_FALSE(input.GetButton("Fire1"));

  // A tilt as small as 0.1 on one axis is enough to start aiming, and the button goes down in that
  // same frame. It stays down while the stick moves and goes up at (0, 0).
  right = {0.1f, 0};
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Action2"));
  right = {0.4f, -0.2f};
  Frame();
  EXPECT_TRUE(input.GetButton("Action2"));
  right = {0, 0};
  Frame();
  EXPECT_FALSE(input.GetButton("Action2"));
}

TEST_F(Overlay, OffPhonesTheOverlayHidesItsSticksAndDrivesNothing) {
  // Switched off before the overlay is made, since it decides at creation whether to hide its
  // sticks.
  GameData::mobile = false;
  auto& overlay = MakeOverlay();
  EXPECT_FALSE(overlay.transform().Find("Touch Stick Control")->gameObject().activeSelf());
  EXPECT_FALSE(overlay.transform().Find("Touch Track ControlRight")->gameObject().activeSelf());
  right = {0.5f, 0.5f};
  action = true;
  // Two frames with a tilted stick and a pressed button give the overlay every chance to write
  // something.
  Frame();
  Frame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_FALSE(input.GetButton("Fire1"));
}

}  // namespace
}  // namespace tolvar
