/*
 * Drives a free-flying camera with simulated mouse and key input in frames of 0.1 s, and checks
 * the heading it turns to and the distance it covers.
 */
#include <gtest/gtest.h>

#include "app/demos/DemoTypes.h"
#include "app/demos/FreeFlyCamera.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderFixture.h"
#include "support/Matchers.h"

namespace tolvar {
namespace {

using namespace eng;

class FreeFlyCameraTest : public eng::test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    RegisterDemoTypes(TypeRegistry::Get());
  }
};

TEST_F(FreeFlyCameraTest, TurnsWithThePointerAndFliesFasterWithShift) {
  Camera& cam = MakeCamera({0, 10, 0}, {0, 10, 1});
  cam.gameObject().AddComponent<FreeFlyCamera>();
  InputSystem& in = engine_->AddSystem<InputSystem>();
  engine_->RunFrame(0.1);  // Start reads the current heading
  in.MoveMouse(600, 0);    // 0.15 degrees per pixel: a quarter turn to the right
  engine_->RunFrame(0.1);
  EXPECT_THAT(cam.transform().forward(), testsupport::Vector3Near({1, 0, 0}, 1e-3f));
  in.KeyDown(KeyCode::W);
  engine_->RunFrame(0.1);
  Vector3 slow = cam.transform().position();
  EXPECT_NEAR(slow.x, 1.2f, 1e-3f);  // 12 m/s for 0.1 s
  in.KeyDown(KeyCode::LeftShift);
  engine_->RunFrame(0.1);
  // W is still held from the step before, so this one frame covers 4.8 m, or 48 m/s: four times
  // the plain speed. The distance counts from the slow position, not from the start.
  EXPECT_NEAR(cam.transform().position().x - slow.x, 4.8f, 1e-3f);
}

}  // namespace
}  // namespace tolvar
