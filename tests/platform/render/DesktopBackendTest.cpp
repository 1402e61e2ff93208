#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "platform/render/DesktopBackend.h"
#include "platform/render/SdlEvents.h"

namespace eng::test {
namespace {

class DesktopBackendTest : public RenderFixture {};

// Needs a display (a desktop or Xvfb); skipped where SDL cannot open a window.
TEST_F(DesktopBackendTest, WindowDrawsFramesAndWritesARequestedScreenshot) {
  DesktopBackend::Options o;
  o.width = 320;
  o.height = 200;
  o.vsync = false;
  DesktopBackend backend(o);
  std::string error;
  if (!backend.Open(&error)) GTEST_SKIP() << "no window here: " << error;
  int events = 0;
  backend.SetEventListener([&](const SDL_Event&) { ++events; });
  backend.Attach(*engine_);
  EXPECT_FALSE(render_->headless());
  EXPECT_FALSE(render_->display().headless());
  // The screen's density as the system reports it, or the fallback where it reports none.
  float reported = 0;
  const bool known = SDL_GetDisplayDPI(0, &reported, nullptr, nullptr) == 0 && reported > 0;
  EXPECT_FLOAT_EQ(render_->display().dpi(), known ? reported : Display::kDefaultDpi);
  MakeCamera({0, 0, -4}, {0, 0, 0});
  MakeBox({0, 0, 0}, Color(0.9f, 0.2f, 0.1f));
  std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "render_window.png";
  std::filesystem::remove(file);
  render_->RequestScreenshot(file, 2);
  engine_->Run(backend, 4);
  EXPECT_EQ(render_->renderedFrames(), 4u) << "a window draws every frame";
  ASSERT_TRUE(std::filesystem::exists(file));
  Image img = Image::LoadFile(file);
  EXPECT_EQ(img.width, render_->display().width());
  Color mid = img.GetPixel(img.width / 2, img.height / 2);
  EXPECT_GT(mid.r, mid.g + 0.2f);
  render_->display().SetResolution(400, 240, false);
  EXPECT_EQ(render_->display().width(), 400);

  // A focus loss in the window's queue reaches the engine at the next frame.
  SDL_Event blur = sdltest::WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_EQ(SDL_PushEvent(&blur), 1) << SDL_GetError();
  engine_->Run(backend, 1);
  EXPECT_FALSE(engine_->applicationFocused());
}

}  // namespace
}  // namespace eng::test
