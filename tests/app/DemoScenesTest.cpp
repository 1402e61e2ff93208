// The demo scenes of the program: the interface demo and the touch-controls demo load, and their
// controls answer the pointer, the keyboard and fingers.
#include <cstdio>
#include <filesystem>

#include "app/demos/InterfaceDemo.h"
#include "app/demos/TouchDemo.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiTestFixture.h"

using namespace eng;
using namespace uitest;
using tolvar::InterfaceDemo;
using tolvar::LoadInterfaceDemo;
using tolvar::LoadTouchDemo;
using tolvar::TouchDemo;

// The demo scene loads, its buttons click by pointer and by keyboard, its slider reports its value.
TEST(InterfaceDemoScene, LoadsAndAnswersPointerKeyboardAndSlider) {
  Engine engine(Options(TOLVAR_TEST_ASSETS));
  EnableRendering(engine, RenderOptions{false, 1024, 768});
  LoadInterfaceDemo(engine);
  engine.RunFrame(1.0 / 60);
  engine.RunFrame(1.0 / 60);
  GameObject* play = engine.Find("Canvas/Panel/Play");
  ASSERT_NE(play, nullptr);
  EventSystem* events = EventSystem::current();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->currentSelectedGameObject(), play) << "the first selection shows from the start";
  Text* status = engine.Find("Canvas/Panel/Status")->GetComponent<Text>();
  Text* volume = engine.Find("Canvas/Panel/VolumeLabel")->GetComponent<Text>();

  // Click "Shop" with the pointer at its centre.
  UiSystem::Of(engine).UpdateLayout();
  RectTransform* shop = engine.Find("Canvas/Panel/Shop")->GetComponent<RectTransform>();
  Vector2 at = shop->localToScreen().Apply({0, 0});
  events->PointerDown(kMousePointerId, at);
  events->PointerUp(kMousePointerId, at);
  EXPECT_EQ(status->text(), "Clicked: Shop (1)");

  // From Play: right, then Submit.
  events->SetSelectedGameObject(play);
  events->Navigate(MoveDirection::Right);
  events->Submit();
  EXPECT_EQ(status->text(), "Clicked: Options (2)");

  Slider* slider = engine.Find("Canvas/Panel/Volume")->GetComponent<Slider>();
  slider->SetValue(0.8f);
  EXPECT_EQ(volume->text(), "Volume: 0.80");

  Image shot = UiSystem::Of(engine).CaptureScreen();
  if (shot.empty()) GTEST_SKIP() << "no off-screen drawing on this machine";
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "interface_demo.png";
  ASSERT_TRUE(shot.SavePng(file));
  std::printf("demo screenshot: %s\n", file.string().c_str());
}

// The demo scene loads with its controls wired; two fingers drive it at once; its picture is saved.
TEST(TouchDemoScene, LoadsAndAnswersTwoFingers) {
  Engine engine(Options(TOLVAR_TEST_ASSETS));
  EnableRendering(engine, RenderOptions{false, 1024, 768});
  InputSystem& input = engine.AddSystem<InputSystem>();
  LoadTouchDemo(engine);
  engine.RunFrame(1.0 / 60);
  engine.RunFrame(1.0 / 60);
  EventSystem* events = EventSystem::current();
  ASSERT_NE(events, nullptr);
  TouchStick* stick = engine.Find("Canvas/Stick")->GetComponent<TouchStick>();
  ASSERT_NE(stick, nullptr);
  ASSERT_NE(stick->knob(), nullptr);
  TouchDemo* demo = engine.Find("Demo")->GetComponent<TouchDemo>();
  ASSERT_NE(demo, nullptr);

  UiSystem::Of(engine).UpdateLayout();
  auto centre = [&](const char* path) {
    return engine.Find(path)->GetComponent<RectTransform>()->localToScreen().Apply({0, 0});
  };
  const Vector2 stickAt = centre("Canvas/Stick");
  const float unit = UiSystem::Of(engine).screenHeight() / 600.0f;  // screen pixels per canvas unit

  // Double tap the stick, then hold it pushed up and right while another finger holds fire.
  for (int i = 0; i < 2; ++i) {
    events->PointerDown(0, stickAt);
    events->PointerUp(0, stickAt);
    engine.RunFrame(1.0 / 60);
  }
  EXPECT_EQ(demo->doubleTaps(), 1);
  events->PointerDown(0, stickAt);
  events->PointerMove(0, stickAt + Vector2(50, 40) * unit);
  events->PointerDown(1, centre("Canvas/FireButton"));
  engine.RunFrame(1.0 / 60);
  EXPECT_GT(input.GetAxis("Horizontal"), 0.3f);
  EXPECT_GT(input.GetAxis("Vertical"), 0.2f);
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_NE(demo->statusText().find("Fire held"), std::string::npos) << demo->statusText();
  EXPECT_NE(demo->statusText().find("Double taps 1"), std::string::npos) << demo->statusText();

  Image shot = UiSystem::Of(engine).CaptureScreen();
  if (shot.empty()) GTEST_SKIP() << "no off-screen drawing on this machine";
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "touch_demo.png";
  ASSERT_TRUE(shot.SavePng(file));
  std::printf("touch demo screenshot: %s\n", file.string().c_str());

  events->PointerUp(0, stickAt);
  events->PointerUp(1, centre("Canvas/FireButton"));
  engine.RunFrame(1.0 / 60);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(input.GetButton("Fire1"));
}
