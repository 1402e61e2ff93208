/*
 * Loads the "City" scene through the engine and checks its objects and settings, then a rendered
 * picture of it. Both tests start with LoadCity, which makes the collider component names known to
 * the type registry before the scene is loaded. The picture test needs a render device and adds
 * its own camera; the data test does neither.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"

namespace eng::test {
namespace {

// The physics side reads the city's collider lists and the props' boxes; when it is not linked here,
// stand-ins with the same fields let the scene load.
class StaticBoxSetStandIn : public Component {
 public:
  std::vector<Vector3> centers_, sizes_;
};
class BoxColliderStandIn : public Component {
 public:
  Vector3 size_, center_;
  bool isTrigger_ = false;
};

// Each name is looked up on its own, so a class that is already registered is kept, and a second
// call in the same process registers nothing again.
void RegisterStandInIfMissing() {
  if (!TypeRegistry::Get().Find("BoxCollider")) {
    TypeRegistry::Get().RegisterComponent<BoxColliderStandIn>("BoxCollider", [](ClassBuilder<BoxColliderStandIn>& b) {
      b.Field("size", &BoxColliderStandIn::size_)
          .Field("center", &BoxColliderStandIn::center_)
          .Field("isTrigger", &BoxColliderStandIn::isTrigger_);
    });
  }
  if (TypeRegistry::Get().Find("StaticBoxSet")) return;
  TypeRegistry::Get().RegisterComponent<StaticBoxSetStandIn>("StaticBoxSet", [](ClassBuilder<StaticBoxSetStandIn>& b) {
    b.Field("centers", &StaticBoxSetStandIn::centers_).Field("sizes", &StaticBoxSetStandIn::sizes_);
  });
}

class CityTest : public RenderFixture {
 protected:
  void LoadCity() {
    RegisterStandInIfMissing();
    engine_->scenes().RegisterScene("City", 90);
    ASSERT_TRUE(engine_->scenes().CanStreamedLevelBeLoaded("City"));
    engine_->scenes().LoadScene("City");
    engine_->RunFrame(1.0 / 60);
    ASSERT_NE(engine_->Find("City/Blocks"), nullptr);
  }
};

TEST_F(CityTest, LoadsWithItsRenderSettingsAndThousandsOfBoxes) {
  LoadCity();
  EXPECT_TRUE(render_->settings().fog);
  size_t boxes = 0, sets = 0;
  for (BoxSetRenderer* r : engine_->FindObjectsOfType<BoxSetRenderer>()) {
    boxes += r->boxCount();
    ++sets;
  }
  // Both limits are floors, so the scene may gain boxes or sets without breaking the test.
  EXPECT_GT(boxes, 1500u);
  EXPECT_GT(sets, 30u);
  GameObject* buildings = engine_->Find("City/Blocks/Block_2_2/Buildings");
  ASSERT_NE(buildings, nullptr);
  EXPECT_EQ(buildings->layer(), 13);
  EXPECT_NE(buildings->GetComponent("StaticBoxSet"), nullptr) << "collider data next to every drawn block";
}

TEST_F(CityTest, PictureHasSkyAtTheTopAndCityAtTheBottom) {
  REQUIRE_RENDER_DEVICE();
  LoadCity();
  render_->display().SetResolution(640, 360, false);
  Camera& cam = MakeCamera({-150, 55, -170}, {10, 0, 10}, "CityCamera");
  cam.SetFarClipPlane(700);
  Image img = render_->CaptureScreen();
  ASSERT_EQ(img.width, 640);
  // The picture is written before any colour is checked, so a failed colour check still leaves it
  // to look at. Without the variable it goes to city.png in the temporary directory.
  const char* out = std::getenv("TOLVAR_CITY_PICTURE");
  img.SavePng(out ? std::filesystem::path(out) : std::filesystem::path(testing::TempDir()) / "city.png");
  const Color sky = render_->settings().skyTopColor;
  // Rows count from the top: row 2 of 360 is sky, row 350 is near the ground.
  Color top = img.GetPixel(320, 2);
  EXPECT_GT(top.b, top.r) << "sky at the top";
  EXPECT_LT(std::fabs(top.b - sky.b), 0.2f);
  // The bottom rows show the streets and buildings: darker than the sky and varied.
  double skyLike = ShareNear(img, top, 0.06f);
  EXPECT_LT(skyLike, 0.5);
  Color bottom = img.GetPixel(320, 350);
  EXPECT_LT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b);
  // More than 500 instances in at most 9 calls means over 50 instances to a call on average.
  EXPECT_GT(render_->stats().instances, 500);
  EXPECT_LT(render_->stats().drawCalls, 10) << "the city draws in a few instanced calls";
}

}  // namespace
}  // namespace eng::test
