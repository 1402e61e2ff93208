// A mesh placed within its object: moved, turned and scaled there, in its world bounds, in what is
// drawn and in what a scene file and a clone carry, while the object's own scale stays that of its
// children.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "platform/scene/ObjectFile.h"

namespace eng::test {
namespace {

class MeshPlacementTest : public RenderFixture {
 protected:
  // Builds a one-object scene in JSON and loads it through BuildObjects, so the placement fields
  // are read the way a scene file gives them. The renderer argument holds only the mesh fields;
  // the component type is added here. The position, rotation and scale belong to the object, not
  // to the mesh.
  MeshRenderer& Make(const nlohmann::json& renderer, Vector3 position = {}, Vector3 rotation = {},
                     Vector3 scale = Vector3::One()) {
    nlohmann::json object = {{"name", "Part"},
                             {"position", {position.x, position.y, position.z}},
                             {"rotation", {rotation.x, rotation.y, rotation.z}},
                             {"scale", {scale.x, scale.y, scale.z}}};
    nlohmann::json component = renderer;
    component["type"] = "MeshRenderer";
    // array() makes the one-element list explicit, since plain braces around a single JSON value
    // may be taken as a copy of that value.
    object["components"] = nlohmann::json::array({component});
    ObjectFileOptions options;
    options.fileName = "placement.json";
    auto roots = BuildObjects(*engine_, nlohmann::json{{"objects", nlohmann::json::array({object})}}, options);
    return *roots.at(0)->GetComponent<MeshRenderer>();
  }
};

// The tolerance absorbs float rounding from the rotations, and checking each axis by itself lets a
// failure name the axis.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " y";
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what << " z";
}

TEST_F(MeshPlacementTest, BoundsFollowThePlacementWithinTheObject) {
  struct Case {
    const char* what;
    nlohmann::json renderer;
    Vector3 position, rotation, scale;
    Vector3 center, extents;
  };
  // Extents are half sizes: a meshScale of 1.8, 0.7, 4.2 gives 0.9, 0.35, 2.1. In the turned case,
  // 90 degrees about y swings the mesh's offset of 1 from z to x, so the centre is 5 + 1 = 6, and
  // its length of 2 now lies along x. In the wheel case, the mesh is turned before the object's
  // scale applies: the cylinder is 2 high and 1 across, so x gives 1 × 0.12 and y gives 0.5 × 0.66
  // = 0.33.
  const Case cases[] = {
      {"no placement: the object's own unit box",
       {{"mesh", "Box"}},
       {1, 2, 3},
       {},
       {1, 1, 1},
       {1, 2, 3},
       {0.5f, 0.5f, 0.5f}},
      {"a body box sized and raised inside an unscaled object",
       {{"mesh", "Box"}, {"meshCenter", {0, 0.6, 0.1}}, {"meshScale", {1.8, 0.7, 4.2}}},
       {0, 0, 0},
       {},
       {1, 1, 1},
       {0, 0.6f, 0.1f},
       {0.9f, 0.35f, 2.1f}},
      {"the object's turn carries the placed mesh round",
       {{"mesh", "Box"}, {"meshCenter", {0, 0, 1}}, {"meshScale", {1, 1, 2}}},
       {5, 0, 0},
       {0, 90, 0},
       {1, 1, 1},
       {6, 0, 0},
       {1, 0.5f, 0.5f}},
      {"a wheel: the cylinder on its side, its radius the height's half, its width along x",
       {{"mesh", "Cylinder"}, {"meshRotation", {0, 0, 90}}},
       {1, 0.33f, 1.3f},
       {},
       {0.12f, 0.66f, 0.66f},
       {1, 0.33f, 1.3f},
       {0.12f, 0.33f, 0.33f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer& r = Make(c.renderer, c.position, c.rotation, c.scale);
    Bounds b = r.bounds();
    ExpectNear(b.center, c.center, "centre");
    ExpectNear(b.extents, c.extents, "extents");
  }
}

TEST_F(MeshPlacementTest, AWheelSpunAboutItsAxleKeepsItsHeight) {
  // The object's rotation is free for spinning: the placed cylinder turns about its own axis.
  MeshRenderer& wheel = Make({{"mesh", "Cylinder"}, {"meshRotation", {0, 0, 90}}}, {}, {}, {0.12f, 0.7f, 0.7f});
  for (float spin : {0.0f, 30.0f, 45.0f, 90.0f, 200.0f}) {
    wheel.transform().SetLocalRotation(Quaternion::Euler(spin, 0, 0));
    // The cylinder's half height of 1 times the x scale of 0.12. If the spin tilted the axle, this
    // reach along x would change.
    EXPECT_NEAR(wheel.bounds().Max().x, 0.12f, 1e-4f) << "the axle stays along x at " << spin;
  }
  wheel.transform().SetLocalRotation(Quaternion::Euler(0, 0, 0));
  // Half of the 0.7 scale, measured with the spin back at zero.
  EXPECT_NEAR(wheel.bounds().extents.y, 0.35f, 1e-4f);
}

TEST_F(MeshPlacementTest, CodeAndClonesCarryThePlacement) {
  MeshRenderer& r = Make({{"mesh", "Box"}});
  // Set from code after loading, so the clone must copy the renderer's present values and not
  // those of the JSON it came from.
  r.SetMeshPlacement({0, 1, 0}, {0, 0, 0}, {2, 2, 2});
  GameObject& copy = engine_->Instantiate(r.gameObject());
  MeshRenderer* cloned = copy.GetComponent<MeshRenderer>();
  ASSERT_NE(cloned, nullptr);
  ExpectNear(cloned->meshCenter(), {0, 1, 0}, "centre");
  ExpectNear(cloned->meshScale(), {2, 2, 2}, "scale");
  // The unit box's half size of 0.5 times the mesh scale of 2; the object's own scale stays 1.
  ExpectNear(cloned->bounds().extents, {1, 1, 1}, "extents");
}

TEST_F(MeshPlacementTest, TheMeshIsDrawnWhereItIsPlaced) {
  REQUIRE_RENDER_DEVICE();
  // Fog would mix its own colour into the box and weaken the red that the test looks for.
  render_->settings().fog = false;
  // Looking along +z from behind the origin puts +x on the right of the picture.
  MakeCamera({0, 0, -6}, {0, 0, 0});
  // The object sits in the middle of the view; its mesh is moved to the right half of the picture.
  MeshRenderer& r = Make({{"mesh", "Box"}, {"meshCenter", {2.0, 0, 0}}, {"color", {0.9, 0.1, 0.1, 1.0}}});
  (void)r;
  Image img = render_->CaptureScreen();
  ASSERT_FALSE(img.empty());
  // The centre of the 320 by 180 picture. The box spans x from 1.5 to 2.5, so it leaves the
  // object's own position uncovered.
  Color middle = img.GetPixel(160, 90);
  EXPECT_GT(middle.b, middle.r) << "sky where the object itself is";
  bool redOnTheRight = false, redOnTheLeft = false;
  for (int x = 0; x < 320; ++x) {
    Color c = img.GetPixel(x, 90);
    // A pixel counts as red only when red leads both other channels by more than 0.2, which rules
    // out sky and grey. The conditional picks which flag to set; column 160 itself counts as left.
    if (c.r > c.g + 0.2f && c.r > c.b + 0.2f) (x > 160 ? redOnTheRight : redOnTheLeft) = true;
  }
  EXPECT_TRUE(redOnTheRight);
  EXPECT_FALSE(redOnTheLeft);
}

}  // namespace
}  // namespace eng::test
