// The on-screen touch controls: move stick, look track and action buttons, driven by pointer events,
// by SDL finger events through the touch module, and by the mouse.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "UiTestFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/render/DesktopInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchControlTypes.h"
#include "platform/ui/TouchInputModule.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"

using namespace eng;
using namespace uitest;

namespace {

class TouchControls : public UiTest {
 protected:
  TouchControls() {
    RegisterTouchControlTypes(TypeRegistry::Get());
    input.SetScreenSize(800, 600);
    eventObject->AddComponent<TouchInputModule>();

    ImageAt("Stick", {-250, -150}, {200, 200});
    stick = &engine.Find("Canvas/Stick")->AddComponent<TouchStick>();
    auto& knobImage = ImageAt("Knob", {0, 0}, {80, 80}, &stick->gameObject());
    knobImage.SetRaycastTarget(false);
    knob = knobImage.rectTransform();
    stick->SetKnob(knob);

    ImageAt("Look", {200, 0}, {400, 600});
    look = &engine.Find("Canvas/Look")->AddComponent<TouchLookPad>();

    fireImage = &ImageAt("Fire", {-250, 150}, {100, 100});
    fire = &fireImage->gameObject().AddComponent<TouchButton>();
    Frame();
  }

  // Screen pixel of a point relative to the stick's centre (canvas units).
  Vector2 OnStick(Vector2 offset) { return Screen(Vector2(-250, -150) + offset); }
  float H() { return input.GetAxis("Horizontal"); }
  float V() { return input.GetAxis("Vertical"); }

  SDL_Event FingerAt(Uint32 type, SDL_FingerID finger, Vector2 canvasPoint) {
    Vector2 p = Screen(canvasPoint);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = p.x / 800.0f;
    e.tfinger.y = 1.0f - p.y / 600.0f;
    return e;
  }

  InputSystem& input = engine.AddSystem<InputSystem>();
  DesktopInput desktop{input};
  TouchStick* stick = nullptr;
  RectTransform* knob = nullptr;
  TouchLookPad* look = nullptr;
  UiImage* fireImage = nullptr;
  TouchButton* fire = nullptr;
};

}  // namespace

TEST_F(TouchControls, StickFollowsTheFingerWithinItsRadiusAndDeadZone) {
  // Radius 100 (half the 200-unit rectangle), dead zone 0.1: past it the value grows from 0 again.
  struct Case {
    Vector2 drag;
    Vector2 value;
    Vector2 knob;
  } cases[] = {
      {{55, 0}, {0.5f, 0}, {55, 0}},
      {{0, -55}, {0, -0.5f}, {0, -55}},
      {{60, 80}, {0.6f, 0.8f}, {60, 80}},
      {{300, 0}, {1, 0}, {100, 0}},  // clamped to the rim
      {{-300, -400}, {-0.6f, -0.8f}, {-60, -80}},
      {{6, 6}, {0, 0}, {6, 6}},  // inside the dead zone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "drag " << c.drag.x << ", " << c.drag.y);
    events->PointerDown(0, OnStick({0, 0}));
    EXPECT_TRUE(stick->isAtRest());
    events->PointerMove(0, OnStick(c.drag));
    EXPECT_NEAR(H(), c.value.x, 1e-4f);
    EXPECT_NEAR(V(), c.value.y, 1e-4f);
    EXPECT_NEAR(knob->anchoredPosition().x, c.knob.x, 1e-3f);
    EXPECT_NEAR(knob->anchoredPosition().y, c.knob.y, 1e-3f);
    events->PointerUp(0, OnStick(c.drag));
    EXPECT_EQ(H(), 0.0f);
    EXPECT_EQ(V(), 0.0f);
    EXPECT_EQ(knob->anchoredPosition(), Vector2(0, 0));
    EXPECT_TRUE(stick->isAtRest());
  }

  // The press itself moves the knob: a finger landing off-centre pushes at once.
  events->PointerDown(0, OnStick({0, 55}));
  EXPECT_NEAR(V(), 0.5f, 1e-4f);
  // Hiding the stick lets go.
  stick->gameObject().SetActive(false);
  EXPECT_EQ(V(), 0.0f);
}

TEST_F(TouchControls, DoubleTapOnTheStickTapsItsButtonOnce) {
  stick->SetAllowDoubleTap(true);
  stick->SetDoubleTapButton("StickDoubleTap");
  auto tap = [&] {
    events->PointerDown(0, OnStick({0, 0}));
    events->PointerUp(0, OnStick({0, 0}));
  };
  auto pressedThisFrame = [&] { return input.ButtonExists("StickDoubleTap") && input.GetButtonDown("StickDoubleTap"); };

  // Two taps 0.1 s apart: pressed for exactly one frame; a third tap right after starts a new pair.
  tap();
  Frame(0.1);
  EXPECT_FALSE(pressedThisFrame());
  tap();
  Frame(0.1);
  EXPECT_TRUE(pressedThisFrame());
  EXPECT_TRUE(input.GetButtonUp("StickDoubleTap"));
  tap();
  Frame(0.1);
  EXPECT_FALSE(pressedThisFrame());
  EXPECT_FALSE(input.GetButton("StickDoubleTap"));
  EXPECT_EQ(stick->doubleTaps(), 1);

  // Too slow: 0.4 s between the presses (frames of 0.1 s: longer ones are clamped to that).
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) Frame(0.1);
  };
  wait(4);
  tap();
  wait(4);
  tap();
  Frame(0.1);
  EXPECT_FALSE(pressedThisFrame());

  // Switched off: never.
  stick->SetAllowDoubleTap(false);
  wait(4);
  tap();
  Frame(0.1);
  tap();
  Frame(0.1);
  EXPECT_FALSE(pressedThisFrame());
  EXPECT_EQ(stick->doubleTaps(), 1);
}

TEST_F(TouchControls, LookPadGivesMotionPerFrameAndZeroWhenStill) {
  look->SetHeldButton("Action2");
  events->PointerDown(3, Screen({200, 0}));
  Frame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_TRUE(input.GetButton("Action2"));

  // Two moves in one frame add up; sensitivity 0.1 per canvas unit.
  events->PointerMove(3, Screen({210, 0}));
  events->PointerMove(3, Screen({220, -10}));
  Frame();
  EXPECT_NEAR(input.GetAxis("Mouse X"), 2.0f, 1e-4f);
  EXPECT_NEAR(input.GetAxis("Mouse Y"), -1.0f, 1e-4f);
  EXPECT_NEAR(look->value().x, 2.0f, 1e-4f);

  Frame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "a finger held still gives nothing";
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);

  // On a screen twice the size the same swipe in canvas units turns as far.
  ui->SetScreenSize(1600, 1200);
  events->PointerMove(3, Screen({220, -10}));
  Frame();
  events->PointerMove(3, Screen({240, -10}));
  Frame();
  EXPECT_NEAR(input.GetAxis("Mouse X"), 2.0f, 1e-3f);

  events->PointerUp(3, Screen({240, -10}));
  Frame();
  EXPECT_FALSE(input.GetButton("Action2"));
  EXPECT_TRUE(input.GetButtonUp("Action2"));
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(TouchControls, ButtonHoldsItsVirtualButtonWhileTouched) {
  const Color normal = fireImage->color();
  events->PointerDown(0, Screen({-250, 150}));
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  EXPECT_NE(fireImage->color().r, normal.r) << "tinted while held";
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_FALSE(input.GetButtonDown("Fire1"));

  // Sliding off does not let go; lifting does, once.
  events->PointerMove(0, Screen({0, 150}));
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  events->PointerUp(0, Screen({0, 150}));
  Frame();
  EXPECT_FALSE(input.GetButton("Fire1"));
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
  EXPECT_EQ(fireImage->color().r, normal.r);
  Frame();
  EXPECT_FALSE(input.GetButtonUp("Fire1"));

  // A tap between two frames still reads as pressed in the next.
  events->PointerDown(0, Screen({-250, 150}));
  events->PointerUp(0, Screen({-250, 150}));
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));

  // Hidden while held: released.
  events->PointerDown(0, Screen({-250, 150}));
  Frame();
  fire->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(input.GetButton("Fire1"));
}

TEST_F(TouchControls, FingersFromSdlDriveStickAndButtonsIndependently) {
  // Finger 10 on the stick, finger 20 on the fire button, both through the touch module.
  desktop.HandleEvent(FingerAt(SDL_FINGERDOWN, 10, {-250, -150}));
  desktop.HandleEvent(FingerAt(SDL_FINGERDOWN, 20, {-250, 150}));
  Frame();
  EXPECT_TRUE(stick->touching());
  EXPECT_TRUE(input.GetButtonDown("Fire1"));

  desktop.HandleEvent(FingerAt(SDL_FINGERMOTION, 10, {-250 + 55, -150}));
  // A third finger landing on the stick does not take it over.
  desktop.HandleEvent(FingerAt(SDL_FINGERDOWN, 30, {-250, -150 - 90}));
  Frame();
  EXPECT_NEAR(H(), 0.5f, 1e-3f);
  EXPECT_NEAR(V(), 0.0f, 1e-3f);
  EXPECT_TRUE(input.GetButton("Fire1"));

  // Lifting the button's finger leaves the stick pushed; the third finger lifting changes nothing.
  desktop.HandleEvent(FingerAt(SDL_FINGERUP, 20, {-250, 150}));
  desktop.HandleEvent(FingerAt(SDL_FINGERUP, 30, {-250, -150 - 90}));
  Frame();
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
  EXPECT_NEAR(H(), 0.5f, 1e-3f);

  desktop.HandleEvent(FingerAt(SDL_FINGERUP, 10, {-250 + 55, -150}));
  Frame();
  EXPECT_EQ(H(), 0.0f);
  EXPECT_FALSE(stick->touching());
}

TEST_F(TouchControls, MouseDrivesTheControlsOnTheDesktop) {
  // The event system reads the mouse itself: window pixels, y down.
  auto mouseTo = [&](Vector2 canvasPoint) {
    Vector2 p = Screen(canvasPoint);
    input.SetPointerPosition(p.x, 600.0f - p.y);
  };
  mouseTo({-250, -150});
  input.MouseButtonDown(0);
  Frame();
  mouseTo({-250, -150 + 55});
  Frame();
  EXPECT_NEAR(V(), 0.5f, 1e-3f);
  input.MouseButtonUp(0);
  Frame();
  EXPECT_EQ(V(), 0.0f);
}
