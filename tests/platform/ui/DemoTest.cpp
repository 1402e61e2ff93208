/*
 * Loads the interface demo into a real engine and works it as a user would, reading the results
 * back from its own text labels. The steps build on one another: the click count in the status
 * line carries over from the pointer click to the keyboard one.
 */
#include <filesystem>

#include "UiTestFixture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/InterfaceDemo.h"

using namespace eng;
using namespace uitest;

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
  // The local origin is the rectangle's pivot, mapped here to the screen pixels that the pointer
  // calls expect.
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
  // Setting the value from code notifies listeners too: the label changes without a frame being
  // run.
  slider->SetValue(0.8f);
  EXPECT_EQ(volume->text(), "Volume: 0.80");

  Image shot = UiSystem::Of(engine).CaptureScreen();
  // Skipping this late keeps the interaction checks above running on machines that cannot draw.
  if (shot.empty()) GTEST_SKIP() << "no off-screen drawing on this machine";
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "interface_demo.png";
  ASSERT_TRUE(shot.SavePng(file));
  std::printf("demo screenshot: %s\n", file.string().c_str());
}
