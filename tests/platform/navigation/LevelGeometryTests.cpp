#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"
#include "platform/base/Log.h"
#include "platform/navigation/LevelGeometry.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/scene/Engine.h"

namespace eng {
namespace {

using namespace navtest;

constexpr int kBuildings = 13;

// Stands in for the physics library's StaticBoxSet: the gatherer only knows its class name and its
// field names, which is all this test program (built without physics) can give it.
class FakeBoxSet : public Component {
 public:
  std::vector<Vector3> centers, sizes, rotations;
};

void RegisterFakeBoxSet() {
  TypeRegistry::Get().RegisterComponent<FakeBoxSet>("StaticBoxSet", [](ClassBuilder<FakeBoxSet>& b) {
    b.Field("centers", &FakeBoxSet::centers)
        .Field("sizes", &FakeBoxSet::sizes)
        .Field("rotations", &FakeBoxSet::rotations);
  });
}

// Which boxes get a walkable top, a blocker, or nothing: one box per case on a given layer.
TEST(LevelGeometry, LayerAndShapeDecideWhatAgentsMayStandOn) {
  struct Case {
    const char* what;
    int layer;
    Vector3 size;
    int walkable, solid, blockers, ignored;
  } cases[] = {
      {"ground slab", 0, {400, 1, 400}, 1, 0, 0, 0},
      {"kerb: thin but low", 0, {0.3f, 0.18f, 50}, 1, 0, 0, 0},
      {"car body: narrow and tall", 0, {1.8f, 0.75f, 4.2f}, 0, 1, 0, 0},
      {"tree crown", 0, {4.6f, 4.2f, 4.6f}, 0, 1, 0, 0},
      {"building", kBuildings, {20, 8, 20}, 0, 0, 1, 0},
      {"vehicle layer: not level geometry", 15, {2, 1.5f, 4}, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavGeometry g;
    LevelGeometryStats stats;
    LevelGeometry::AddBoxSet(g, {c.layer, Matrix4x4::Identity(), {{0, 0, 0}}, {c.size}, {}}, {}, &stats);
    EXPECT_EQ(stats.walkableBoxes, c.walkable);
    EXPECT_EQ(stats.solidBoxes, c.solid);
    EXPECT_EQ(stats.blockers, c.blockers);
    EXPECT_EQ(stats.ignoredBoxes, c.ignored);
    EXPECT_EQ(g.TriangleCount(), c.ignored ? 0 : 12);
    int walkableTriangles = 0;
    for (uint8_t w : g.Walkable()) walkableTriangles += w;
    EXPECT_EQ(walkableTriangles, c.walkable ? 2 : 0);
  }
}

// Boxes are placed by the object's matrix and their own rotation: a building turned by 30° about Y
// blocks its turned footprint, and a tilted one its upright bounds.
TEST(LevelGeometry, TurnedBoxesKeepTheirPlaceAndFootprint) {
  NavGeometry g;
  const Matrix4x4 parent = Matrix4x4::TRS({100, 0, 50}, Quaternion::Euler(0, 30, 0), Vector3::One());
  LevelGeometry::AddBoxSet(
      g, {kBuildings, parent, {{10, 4, 0}, {-10, 4, 0}}, {{8, 8, 4}, {2, 8, 2}}, {{0, 0, 0}, {0, 0, 90}}}, {});
  ASSERT_EQ(g.Blockers().size(), 2u);
  const NavBlocker& turned = g.Blockers()[0];
  const Vector3 expected = parent.MultiplyPoint3x4({10, 4, 0});
  EXPECT_NEAR(turned.center.x, expected.x, 1e-3f);
  EXPECT_NEAR(turned.center.z, expected.z, 1e-3f);
  EXPECT_NEAR(turned.extents.x, 4.0f, 1e-3f);
  EXPECT_NEAR(turned.extents.z, 2.0f, 1e-3f);
  // The blocker's own convention: a positive yaw turns +Z towards +X, as the object turned.
  EXPECT_NEAR(turned.yawDegrees, 30.0f, 1e-2f);
  const NavBlocker& tilted = g.Blockers()[1];
  EXPECT_EQ(tilted.yawDegrees, 0.0f);
  EXPECT_NEAR(tilted.extents.y, 1.0f, 1e-3f);  // lying on its side: 2 m tall
  const Bounds bounds = g.GetBounds();
  EXPECT_NEAR(bounds.Max().y, 8.0f, 1e-3f);
  EXPECT_GT(bounds.Min().x, 80.0f);
}

// A small level in an engine: ground on Default, a building on Buildings, a disabled set and one on
// an inactive object that must not count. The mesh goes around the building.
TEST(LevelGeometry, GathersActiveBoxSetsOfTheLoadedObjects) {
  RegisterFakeBoxSet();
  Engine engine;
  GameObject& level = engine.CreateObject("Level");
  auto& ground = engine.CreateObject("Ground", &level.transform()).AddComponent<FakeBoxSet>();
  ground.centers = {{0, -0.5f, 0}};
  ground.sizes = {{100, 1, 100}};
  GameObject& block = engine.CreateObject("Block", &level.transform());
  block.transform().SetPosition({0, 0, 0});
  block.SetLayer(kBuildings);
  auto& building = block.AddComponent<FakeBoxSet>();
  building.centers = {{0, 4, 0}};
  building.sizes = {{20, 8, 10}};
  auto& off = engine.CreateObject("Switched off", &level.transform()).AddComponent<FakeBoxSet>();
  off.centers = {{0, 10, 0}};
  off.sizes = {{100, 1, 100}};
  off.SetEnabled(false);
  GameObject& hidden = engine.CreateObject("Hidden", &level.transform());
  auto& hiddenSet = hidden.AddComponent<FakeBoxSet>();
  hiddenSet.centers = {{0, 20, 0}};
  hiddenSet.sizes = {{100, 1, 100}};
  hidden.SetActive(false);
  auto& broken = engine.CreateObject("Broken", &level.transform()).AddComponent<FakeBoxSet>();
  broken.centers = {{30, 0.1f, 30}, {0, 0, 0}};
  broken.sizes = {{4, 0.2f, 4}};

  LogCapture log;
  LevelGeometryStats stats;
  NavGeometry g = LevelGeometry::Gather(engine, LevelGeometrySettings{}, &stats);
  EXPECT_EQ(stats.boxSets, 3);
  EXPECT_EQ(stats.walkableBoxes, 2);
  EXPECT_EQ(stats.blockers, 1);
  EXPECT_TRUE(log.Contains("StaticBoxSet on 'Broken'"));
  EXPECT_LT(g.GetBounds().Max().y, 9.0f);

  auto mesh = NavMeshBuilder().Build(g);
  ASSERT_TRUE(mesh);
  NavPathStatus status;
  auto path = mesh->FindPath({-30, 0, 0}, {30, 0, 0}, &status);
  ASSERT_EQ(status, NavPathStatus::Complete);
  const Footprint footprint = FootprintOf(Bounds::FromMinMax({-10, 0, -5}, {10, 8, 5}));
  for (size_t i = 1; i < path.size(); ++i) EXPECT_FALSE(SegmentCrosses(path[i - 1], path[i], footprint));
  EXPECT_FALSE(mesh->IsOnMesh({0, 8, 0}, 1.0f));  // no roof island
}

}  // namespace
}  // namespace eng
