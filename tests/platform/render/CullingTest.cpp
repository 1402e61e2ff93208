/*
 * Checks which renderers reach a frame, how they are grouped into draw calls and where they are
 * drawn between physics steps, and how scene settings are parsed. The culling tests build a small
 * scene, call Render() and read stats(), which they do again after a change because the numbers
 * belong to the latest render. The interpolation tests need no render device: they take samples
 * with PhysicsStep and ask DrawMatrix for the position at a fraction between the last two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>
#include "RenderFixture.h"

namespace eng::test {
namespace {

class CullingTest : public RenderFixture {};

TEST_F(CullingTest, MaskAndPerLayerDistancesDecideWhatIsDrawn) {
  REQUIRE_RENDER_DEVICE();
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  cam.SetFarClipPlane(500);
  // Layer 0 near and far, layer 13 near and far, layer 20 near; one box behind the camera.
  MakeBox({0, 0, 10}, Color::White(), 0);
  MakeBox({0, 0, 200}, Color::White(), 0);
  MakeBox({1, 0, 20}, Color::White(), 13);
  MakeBox({1, 0, 150}, Color::White(), 13);
  MakeBox({-1, 0, 30}, Color::White(), 20);
  MakeBox({0, 0, -10}, Color::White(), 0);

  // One row holds the camera settings and how many of the six boxes are drawn with them. The box
  // behind the camera counts in no row, so 5 is the highest result.
  struct Case {
    const char* what;
    uint32_t mask;
    std::vector<float> distances;
    bool spherical;
    float far;
    int expected;
  };
  // One entry for each of the 32 layers. Zero sets no limit of its own: with this list the box at
  // 200 is still drawn, and just the far clip plane bounds the distance.
  std::vector<float> none(32, 0.0f);
  std::vector<float> layer13At100 = none;
  layer13At100[13] = 100;
  std::vector<float> layer0At5 = none;
  layer0At5[0] = 5;
  // For example, the limit of 100 on layer 13 drops its box at 150 and leaves 4. A far clip of 100
  // drops the boxes at 150 and 200 and leaves those at 10, 20 and 30.
  const Case cases[] = {
      {"everything in front", 0xFFFFFFFFu, none, false, 500, 5},
      {"only Default", 1u << 0, none, false, 500, 2},
      {"Default and layer 20", (1u << 0) | (1u << 20), none, false, 500, 3},
      {"layer 13 limited to 100", 0xFFFFFFFFu, layer13At100, true, 500, 4},
      {"Default limited to 5 drops both Default boxes", 0xFFFFFFFFu, layer0At5, true, 500, 3},
      {"far clip 100 drops the far ones", 0xFFFFFFFFu, none, true, 100, 3},
      {"nothing", 0, none, false, 500, 0},
  };
  // Each row sets all four camera values, so nothing carries over from the row before and rows can
  // be reordered.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam.SetCullingMask(c.mask);
    cam.SetLayerCullDistances(c.distances);
    cam.SetLayerCullSpherical(c.spherical);
    cam.SetFarClipPlane(c.far);
    ASSERT_TRUE(render_->Render());
    EXPECT_EQ(render_->stats().instances, c.expected);
    EXPECT_EQ(render_->stats().drawCalls, c.expected > 0 ? 1 : 0)
        << "one instanced call for the same mesh and material";
  }
}

TEST_F(CullingTest, SphericalCullingMeasuresFromTheCameraNotAlongTheView) {
  REQUIRE_RENDER_DEVICE();
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  // The wide angle keeps the box in view, so that distance alone decides: it lies 45 / 40 = 1.125
  // to the side per unit ahead, and the edge at 120° is at tan 60° ≈ 1.73 or more.
  cam.SetFieldOfView(120);
  std::vector<float> d(32, 0.0f);
  d[0] = 50;
  cam.SetLayerCullDistances(d);
  // 40 ahead but 60 from the camera.
  MakeBox({45, 0, 40}, Color::White(), 0);
  // Measured along the view the box is at 40, inside the limit of 50. Measured from the camera it
  // is at √(45² + 40²) ≈ 60.2, outside it.
  cam.SetLayerCullSpherical(false);
  ASSERT_TRUE(render_->Render());
  EXPECT_EQ(render_->stats().instances, 1);
  cam.SetLayerCullSpherical(true);
  ASSERT_TRUE(render_->Render());
  EXPECT_EQ(render_->stats().instances, 0);
  EXPECT_EQ(render_->stats().culled, 1);
}

TEST_F(CullingTest, BatchesByMeshAndMaterialAndBoxSetsCullPerBox) {
  REQUIRE_RENDER_DEVICE();
  MakeCamera({0, 5, -20}, {0, 0, 0});
  // The ten boxes differ in colour and still share one draw call below, so colour must not split a
  // batch.
  for (int i = 0; i < 10; ++i) MakeBox({i - 5.0f, 0, 0}, Color(0.1f * i, 0.5f, 0.5f));
  MeshRenderer& sphere = MakeBox({0, 2, 0}, Color::White());
  TypeRegistry::Get().Find<MeshRenderer>()->Set(sphere, "mesh", std::string("Sphere"));
  MeshRenderer& special = MakeBox({0, 4, 0}, Color::White());
  special.SetSharedMaterial(std::make_shared<Material>(Color::Red()));

  GameObject& block = engine_->CreateObject("Block");
  auto& set = block.AddComponent<BoxSetRenderer>();
  const ClassInfo* info = TypeRegistry::Get().Find<BoxSetRenderer>();
  info->Set(set, "centers", std::vector<Vector3>{{0, -2, 0}, {3, -2, 0}, {0, -2, -500}});
  // One size serves all three centers. The third center, at z = -500, lies behind the camera, so a
  // set is culled box by box and not as a whole.
  info->Set(set, "sizes", std::vector<Vector3>{{1, 1, 1}});
  set.MarkChanged();
  ASSERT_TRUE(render_->Render());
  const RenderStats& s = render_->stats();
  // Boxes with the default material (10 + 2 of the set), the sphere, the red box.
  EXPECT_EQ(s.drawCalls, 3);
  // 10 boxes + 2 of the set + the sphere + the red box = 14.
  EXPECT_EQ(s.instances, 14);
  EXPECT_EQ(s.culled, 1) << "the box behind the camera";

  // Moving the block moves its boxes: all three now behind the camera.
  block.transform().SetPosition({0, 0, -100});
  ASSERT_TRUE(render_->Render());
  // The set's two visible boxes are gone and 14 - 2 = 12 remain. No MarkChanged is needed for a
  // move of the transform, unlike the edit of the lists above, which is followed by one.
  EXPECT_EQ(render_->stats().instances, 12);
}

TEST_F(CullingTest, QualityLevelCapsDrawDistanceAndGatesImageEffects) {
  REQUIRE_RENDER_DEVICE();
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  auto& effect = cam.gameObject().AddComponent<ImageEffect>();
  (void)effect;
  MakeBox({0, 0, 300}, Color::White(), 0, {20, 20, 20});
  QualitySettings& q = render_->quality();
  ASSERT_TRUE(q.SetQualityLevel("Fastest"));
  ASSERT_TRUE(render_->Render());
  // The camera's settings stay the same throughout; the quality level alone hides the box at 300
  // and switches the effect off.
  EXPECT_EQ(render_->stats().instances, 0);
  EXPECT_EQ(render_->stats().imageEffects, 0);
  ASSERT_TRUE(q.SetQualityLevel("Fantastic"));
  ASSERT_TRUE(render_->Render());
  EXPECT_EQ(render_->stats().instances, 1);
  EXPECT_EQ(render_->stats().imageEffects, 1);
  // An unknown name is refused and leaves the current level in place.
  EXPECT_FALSE(q.SetQualityLevel("Ultra"));
  EXPECT_EQ(q.names()[q.GetQualityLevel()], "Fantastic");
  EXPECT_GE(q.IndexOf("LowAndroid"), 0);
}

TEST_F(CullingTest, InterpolationDrawsBetweenTheLastTwoPhysicsSteps) {
  MeshRenderer& box = MakeBox({0, 0, 0}, Color::White());
  Transform& t = box.transform();
  // The first step samples x = 0 and the second x = 1, so a fraction of 0.25 gives 0 + 0.25 × (1 -
  // 0) = 0.25.
  render_->PhysicsStep(*engine_, 0.02f);
  t.SetPosition({1, 0, 0});
  render_->PhysicsStep(*engine_, 0.02f);
  EXPECT_NEAR(box.DrawMatrix(0.25f).GetPosition().x, 0.25f, 1e-5f);
  EXPECT_NEAR(box.DrawMatrix(1.0f).GetPosition().x, 1.0f, 1e-5f);
  // A move outside the physics step (a teleport) shows at once.
  t.SetPosition({5, 0, 0});
  EXPECT_NEAR(box.DrawMatrix(0.25f).GetPosition().x, 5.0f, 1e-5f);
  // Without interpolation the fraction has no effect: even 0 gives the current position.
  box.SetInterpolate(false);
  t.SetPosition({7, 0, 0});
  EXPECT_NEAR(box.DrawMatrix(0.0f).GetPosition().x, 7.0f, 1e-5f);
}

TEST_F(CullingTest, InterpolationFollowsParentsAndComesToRest) {
  MeshRenderer& box = MakeBox({0, 0, 0}, Color::White());
  GameObject& holder = engine_->CreateObject("Holder");
  MeshRenderer& child = MakeBox({0, 0, 0}, Color::White());
  child.transform().SetParent(&holder.transform(), false);
  render_->PhysicsStep(*engine_, 0.02f);
  box.transform().SetPosition({2, 0, 0});
  holder.transform().SetPosition({0, 0, 4});  // only the parent moves
  render_->PhysicsStep(*engine_, 0.02f);
  // The box went from 0 to 2, so halfway is 1. The child's local position never changed, yet it
  // follows its holder from z = 0 to 4 and is drawn at 2: samples are taken in world space.
  EXPECT_NEAR(box.DrawMatrix(0.5f).GetPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(child.DrawMatrix(0.5f).GetPosition().z, 2.0f, 1e-5f);
  // A step without a move: both stand where they came to.
  render_->PhysicsStep(*engine_, 0.02f);
  EXPECT_NEAR(box.DrawMatrix(0.25f).GetPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child.DrawMatrix(0.25f).GetPosition().z, 4.0f, 1e-5f);
  holder.transform().SetLocalScale({2, 2, 2});
  render_->PhysicsStep(*engine_, 0.02f);
  // Scale inherited from the holder must reach the child's draw matrix too, not just position.
  EXPECT_NEAR(child.DrawMatrix(1.0f).MultiplyVector({1, 0, 0}).x, 2.0f, 1e-5f);
}

TEST_F(CullingTest, RenderersLeaveAndRejoinTheDrawingInAnyOrder) {
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(&MakeBox({static_cast<float>(i), 0, 0}, Color::White()));
  // Both lists are sorted by address before they are compared, because the order inside the
  // renderer list is not part of the rule, just its membership.
  const auto drawn = [&] {
    std::vector<const Renderer*> out(render_->renderers().begin(), render_->renderers().end());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto expected = [&](std::initializer_list<int> indices) {
    std::vector<const Renderer*> out;
    for (int i : indices) out.push_back(boxes[static_cast<size_t>(i)]);
    std::sort(out.begin(), out.end());
    return out;
  };
  boxes[1]->gameObject().SetActive(false);  // from the middle
  boxes[5]->SetEnabled(false);              // the last
  boxes[0]->gameObject().SetActive(false);  // the first
  EXPECT_EQ(drawn(), expected({2, 3, 4}));
  boxes[1]->gameObject().SetActive(true);
  // Destruction is the third way out, after deactivating the object and disabling the component.
  // The pointer boxes[3] must not be used after the next frame, which is why index 3 is missing
  // from the lists below.
  engine_->Destroy(*boxes[3]);
  engine_->RunFrame(0.02f);  // the destruction takes effect
  EXPECT_EQ(drawn(), expected({1, 2, 4}));
  boxes[5]->SetEnabled(true);
  boxes[0]->gameObject().SetActive(true);
  EXPECT_EQ(drawn(), expected({0, 1, 2, 4, 5}));
  // Every one still in the lists is sampled by the physics step: drawn halfway between two samples.
  const std::vector<MeshRenderer*> left = {boxes[0], boxes[1], boxes[2], boxes[4], boxes[5]};
  render_->PhysicsStep(*engine_, 0.02f);
  // Each y goes from 0 to 2 between the two samples, so halfway is 1. This shows that leaving and
  // rejoining did not lose a renderer from the sampling.
  for (MeshRenderer* b : left) b->transform().SetLocalPosition(b->transform().localPosition() + Vector3(0, 2, 0));
  render_->PhysicsStep(*engine_, 0.02f);
  for (MeshRenderer* b : left) EXPECT_NEAR(b->DrawMatrix(0.5f).GetPosition().y, 1.0f, 1e-5f) << b->name();
}

TEST_F(CullingTest, SceneRenderSectionSetsFogAmbientAndSunAndRejectsUnknownKeys) {
  // Colours are accepted as a hex string or as an array of numbers; the green of #336699 is 0x66 =
  // 102, so 102 / 255 = 0.4.
  render_->ApplySceneSettings(nlohmann::json::parse(
      R"({"ambientLight": "#336699", "fog": true, "fogMode": "Exponential", "fogDensity": 0.02,
          "sunDirection": [0, -1, 0], "skyTopColor": [0.1, 0.2, 0.3]})"));
  const RenderSettings& s = render_->settings();
  EXPECT_NEAR(s.ambientLight.g, 0x66 / 255.0f, 1e-4f);
  EXPECT_TRUE(s.fog);
  EXPECT_EQ(s.fogMode, FogMode::Exponential);
  EXPECT_FLOAT_EQ(s.fogDensity, 0.02f);
  EXPECT_EQ(s.sunDirection, Vector3(0, -1, 0));
  EXPECT_FLOAT_EQ(s.skyTopColor.b, 0.3f);
  // Three kinds of mistake: a misspelt key, a number where a boolean belongs, and an unknown mode
  // name. Each must throw and not be skipped silently.
  for (const char* bad : {R"({"fogg": true})", R"({"fog": 1})", R"({"fogMode": "Thick"})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(render_->ApplySceneSettings(nlohmann::json::parse(bad)), std::runtime_error);
  }
}

}  // namespace
}  // namespace eng::test
