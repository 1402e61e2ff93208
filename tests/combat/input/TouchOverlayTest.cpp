// The phone overlay read from its own touch widgets, driven by pointer events as a finger gives them.
#include <gtest/gtest.h>

#include "PlayerInputFixture.h"
#include "combat/input/MobileControlsSettings.h"
#include "combat/input/TouchDevice.h"
#include "combat/input/TouchToTolvarMobileControls.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchControlTypes.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tolvar {
namespace {

// A canvas holding the overlay as a phone build has it: the move stick, the look stick and the fire
// button, each a 200-unit square (radius 100, dead zone 0.1).
class TouchOverlay : public testing::PlayerInputFixture {
 protected:
  TouchOverlay() {
    GameData::mobile = true;
    eng::RegisterTouchControlTypes(eng::TypeRegistry::Get());
    TouchDevice::InstallHooks();
    ui = &eng::EnableInterface(engine);
    ui->SetScreenSize(800, 600);
    input.SetScreenSize(800, 600);
    canvasObject = &engine.CreateObject("Canvas");
    canvasObject->AddComponent<eng::Canvas>().SetReferenceResolution({800, 600});
    canvasObject->AddComponent<eng::RectTransform>();
    events = &engine.CreateObject("EventSystem").AddComponent<eng::EventSystem>();
    engine.CreateObject("Settings").AddComponent<MobileControlsSettings>();

    overlayObject = &Element("Touch Controls", {0, 0}, {800, 600}, canvasObject);
    moveStick = &Element("Touch Stick Control", kMove, {200, 200}, overlayObject).AddComponent<eng::TouchStick>();
    lookStick = &Element("Touch Track ControlRight", kLook, {200, 200}, overlayObject).AddComponent<eng::TouchStick>();
    fire = &Element("Fire", kFire, {200, 200}, overlayObject).AddComponent<eng::TouchButton>();
    overlay = &overlayObject->AddComponent<TouchToTolvarMobileControls>();
    Frame();
  }
  ~TouchOverlay() override { TouchDevice::Use(nullptr, nullptr, nullptr); }

  eng::GameObject& Element(const char* name, eng::Vector2 position, eng::Vector2 size, eng::GameObject* parent) {
    eng::GameObject& go = engine.CreateObject(name, &parent->transform());
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    go.AddComponent<eng::UiImage>();
    return go;
  }
  eng::Vector2 Screen(eng::Vector2 canvasPoint) {
    ui->UpdateLayout();
    return canvasObject->GetComponent<eng::RectTransform>()->localToScreen().Apply(canvasPoint);
  }
  // A finger pressed at the centre of the widget and dragged by offset (canvas units).
  void Drag(int finger, eng::Vector2 centre, eng::Vector2 offset) {
    events->PointerDown(finger, Screen(centre));
    events->PointerMove(finger, Screen(centre + offset));
  }

  static constexpr eng::Vector2 kMove{-250, -150}, kLook{250, -150}, kFire{0, 150};
  eng::UiSystem* ui = nullptr;
  eng::GameObject* canvasObject = nullptr;
  eng::EventSystem* events = nullptr;
  eng::GameObject* overlayObject = nullptr;
  eng::TouchStick* moveStick = nullptr;
  eng::TouchStick* lookStick = nullptr;
  eng::TouchButton* fire = nullptr;
  TouchToTolvarMobileControls* overlay = nullptr;
};

TEST_F(TouchOverlay, DraggedSticksMoveAndTurnTheHeroAndTheButtonFires) {
  // Each stick pushed alone and both at once, with different fingers: the move stick gives the
  // hero's movement axes, the look stick its look axes, and neither leaks into the other's.
  struct Case {
    const char* what;
    eng::Vector2 moveDrag, move, lookDrag, look;
  } cases[] = {
      {"move only", {55, 0}, {0.5f, 0}, {0, 0}, {0, 0}},
      {"look only", {0, 0}, {0, 0}, {0, -55}, {0, -0.5f}},
      {"both", {-60, 80}, {-0.6f, 0.8f}, {300, 0}, {1, 0}},  // the look stick is clamped to its rim
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drag(1, kMove, c.moveDrag);
    Drag(2, kLook, c.lookDrag);
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), c.move.x, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Vertical"), c.move.y, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Mouse X"), c.look.x, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), c.look.y, 1e-4f);
    EXPECT_EQ(input.GetButton("Action2"), c.look.x != 0 || c.look.y != 0) << "a look stick off its rest aims";
    events->PointerUp(1, Screen(kMove + c.moveDrag));
    events->PointerUp(2, Screen(kLook + c.lookDrag));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  }

  // The overlay's own settings apply to what the widgets give: with movement off, the stick moves nothing.
  overlay->disableMove = true;
  Drag(1, kMove, {55, 0});
  Frame();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f) << "the stick writes no axis of its own under the overlay";
  events->PointerUp(1, Screen(kMove + eng::Vector2(55, 0)));
  overlay->disableMove = false;

  events->PointerDown(3, Screen(kFire));
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  events->PointerUp(3, Screen(kFire));
  Frame();
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
  EXPECT_FALSE(input.GetButton("Fire1"));
}

TEST_F(TouchOverlay, DestroyedWidgetsReadAsIdle) {
  // Held and dragged when the scene takes them away: the hooks go to rest and up, and so do the axes.
  Drag(1, kMove, {55, 0});
  Drag(2, kLook, {0, 55});
  events->PointerDown(3, Screen(kFire));
  Frame();
  ASSERT_TRUE(input.GetButton("Fire1"));
  ASSERT_NE(PlayerInputHooks::Get().leftStick(), eng::Vector2());

  engine.DestroyImmediate(moveStick->gameObject());
  engine.DestroyImmediate(lookStick->gameObject());
  engine.DestroyImmediate(fire->gameObject());
  const PlayerInputHooks& hooks = PlayerInputHooks::Get();
  EXPECT_EQ(hooks.leftStick(), eng::Vector2());
  EXPECT_EQ(hooks.rightStick(), eng::Vector2());
  EXPECT_FALSE(hooks.actionButton1());
  Frame();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
  EXPECT_FALSE(input.GetButton("Fire1"));

  // An overlay enabled again without its widgets finds nothing and stays idle.
  overlayObject->SetActive(false);
  overlayObject->SetActive(true);
  Frame();
  EXPECT_EQ(hooks.leftStick(), eng::Vector2());
  EXPECT_FALSE(hooks.actionButton1());
}

TEST_F(TouchOverlay, ScreenDensityFallsBackWithoutAWindow) {
  // No drawing at all, then a headless renderer: neither knows the screen, both give the fallback.
  EXPECT_EQ(PlayerInputHooks::Get().screenDpi(), eng::Display::kDefaultDpi);
  eng::RenderSystem& render = eng::EnableRendering(engine);
  ASSERT_TRUE(render.display().headless());
  EXPECT_EQ(render.display().dpi(), eng::Display::kDefaultDpi);
  EXPECT_EQ(PlayerInputHooks::Get().screenDpi(), eng::Display::kDefaultDpi);
}

}  // namespace
}  // namespace tolvar
