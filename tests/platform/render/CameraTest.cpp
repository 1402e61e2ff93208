#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "support/Matchers.h"

using testsupport::Vector3Near;

namespace eng::test {
namespace {

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, PointAheadLandsInTheMiddleAndTheEdgesMatchTheFieldOfView) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  cam.SetFieldOfView(90);
  // 320 × 180 screen.
  EXPECT_THAT(cam.WorldToScreenPoint({0, 0, 10}), Vector3Near({160, 90, 10}, 1e-3f));
  // At 90° the top edge is as far up as the point is ahead.
  EXPECT_THAT(cam.WorldToViewportPoint({0, 10, 10}), Vector3Near({0.5f, 1.0f, 10}, 1e-3f));
  float aspect = 320.0f / 180.0f;
  EXPECT_THAT(cam.WorldToViewportPoint({10 * aspect, 0, 10}), Vector3Near({1.0f, 0.5f, 10}, 1e-3f));
  // A point behind the camera has a negative depth.
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0);
}

TEST_F(CameraTest, ScreenRayRoundTripThroughTurnedCamera) {
  Camera& cam = MakeCamera({3, 4, -5}, {10, 0, 20});
  cam.SetFieldOfView(55);
  cam.SetRect({0.25f, 0.1f, 0.5f, 0.8f});
  for (Vector3 world : {Vector3(10, 0, 20), Vector3(8, 3, 15), Vector3(12, -2, 30)}) {
    Vector3 s = cam.WorldToScreenPoint(world);
    Ray ray = cam.ScreenPointToRay(s);
    // The ray passes through the point it came from, starting on the near plane.
    Vector3 toPoint = world - ray.origin;
    float along = Vector3::Dot(toPoint, ray.direction);
    EXPECT_THAT(ray.GetPoint(along), Vector3Near(world, 2e-3f));
    EXPECT_NEAR(Vector3::Dot(ray.origin - cam.transform().position(), cam.transform().forward()), cam.nearClipPlane(),
                1e-3f);
    // Back from the screen point at its depth.
    EXPECT_THAT(cam.ScreenToWorldPoint(s), Vector3Near(world, 2e-3f));
  }
  // The viewport rectangle maps viewport (0, 0) to its own corner in pixels.
  Vector3 corner = cam.ViewportToScreenPoint({0, 0, 1});
  EXPECT_NEAR(corner.x, 80, 1e-3f);
  EXPECT_NEAR(corner.y, 18, 1e-3f);
}

TEST_F(CameraTest, OrthographicCameraKeepsSizeWithDistance) {
  Camera& cam = MakeCamera({0, 50, 0}, {0, 0, 0});
  cam.SetOrthographic(true);
  cam.SetOrthographicSize(20);
  Vector3 v = cam.WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  EXPECT_NEAR(v.z, 50, 1e-3f);
  Ray ray = cam.ViewportPointToRay({0.5f, 1.0f, 0});
  EXPECT_NEAR(ray.direction.y, -1, 1e-4f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndPictureCamerasComeFirst) {
  Camera& a = MakeCamera({0, 0, 0}, {0, 0, 1}, "A");
  a.SetDepth(5);
  Camera& b = MakeCamera({0, 0, 0}, {0, 0, 1}, "B");
  b.SetDepth(-1);
  Camera& map = MakeCamera({0, 0, 0}, {0, 0, 1}, "Map");
  map.SetDepth(10);
  map.SetTargetTexture(std::make_shared<RenderTexture>(64, 64));
  EXPECT_EQ(Camera::main(), &b);
  a.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &a);
  std::vector<Camera*> order = render_->SortedCameras();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &map);
  EXPECT_EQ(order[1], &b);
  EXPECT_EQ(order[2], &a);
  b.gameObject().SetActive(false);
  EXPECT_EQ(render_->SortedCameras().size(), 2u);
}

}  // namespace
}  // namespace eng::test
