// The game's own city, its mesh marked as the game scene marks it: a civilian's way between two
// waypoints of a route round a block keeps its whole body on that block's pavement, lamp posts and
// all, and the way to the far corner of the block across the street walks its own pavement first and
// crosses the street straight over.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "core/flow/LevelNavigation.h"
#include "platform/navigation/LevelGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {
namespace {

using eng::Vector3;

constexpr float kBody = 0.3f;  // a civilian's radius

class CityPavementTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    eng::Layers::Load(std::filesystem::path(TOLVAR_TEST_ASSETS) / "Settings/Layers.json");
    RegisterGameTypes(eng::TypeRegistry::Get());
    eng::Engine::Options options;
    options.assets = TOLVAR_TEST_ASSETS;
    engine_ = new eng::Engine(options);
    auto& scenes = engine_->scenes();
    scenes.LoadBuildList();
    if (scenes.BuildIndexOf("City") < 0) scenes.RegisterScene("City", scenes.sceneCountInBuildSettings());
    scenes.LoadScene("City");
    engine_->RunFrame(1.0 / 60);
    eng::NavGeometry geometry = eng::LevelGeometry::Gather(*engine_, eng::LevelGeometrySettings::FromLayerTable());
    marked_ = LevelNavigation::MarkRoads(geometry);
    mesh_ = eng::NavMeshBuilder().Build(geometry).release();
  }
  static void TearDownTestSuite() {
    delete mesh_;
    delete engine_;
  }

  // The routes' waypoints, route by route in child order.
  static std::vector<std::vector<Vector3>> Routes() {
    std::vector<std::vector<Vector3>> routes;
    eng::GameObject* all = engine_->Find("Waypoints");
    if (!all) return routes;
    for (eng::Transform* route : all->transform().children()) {
      routes.emplace_back();
      for (eng::Transform* point : route->children()) routes.back().push_back(point->position());
    }
    return routes;
  }

  // How far the path runs over the street and within a body's width of it, sampled every 10 cm.
  struct Walk {
    float inTheStreet = 0;
    float brushingTheStreet = 0;
  };
  static Walk Measure(const std::vector<Vector3>& path) {
    Walk walk;
    const auto street = [](Vector3 p) { return mesh_->AreaAt(p, 1.0f) == LevelNavigation::kRoadArea; };
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const float length = Vector3::Distance(path[i], path[i + 1]);
      const int steps = std::max(1, static_cast<int>(length / 0.1f));
      for (int k = 0; k < steps; ++k) {
        const Vector3 p = Vector3::Lerp(path[i], path[i + 1], (k + 0.5f) / static_cast<float>(steps));
        const float part = length / static_cast<float>(steps);
        if (street(p)) walk.inTheStreet += part;
        const Vector3 sides[4] = {{kBody, 0, 0}, {-kBody, 0, 0}, {0, 0, kBody}, {0, 0, -kBody}};
        for (const Vector3& side : sides) {
          if (street(p + side)) {
            walk.brushingTheStreet += part;
            break;
          }
        }
      }
    }
    return walk;
  }

  inline static eng::Engine* engine_ = nullptr;
  inline static eng::NavMesh* mesh_ = nullptr;
  inline static bool marked_ = false;
};

TEST_F(CityPavementTest, ACiviliansWayRoundItsBlockKeepsItsWholeBodyOnThePavement) {
  ASSERT_TRUE(marked_) << "the city has streets and pavements";
  ASSERT_NE(mesh_, nullptr);
  const auto routes = Routes();
  ASSERT_GE(routes.size(), 4u);
  const eng::NavQueryFilter pedestrian = LevelNavigation::PedestrianFilter();
  int legs = 0;
  for (const auto& route : routes) {
    ASSERT_GE(route.size(), 2u);
    for (size_t i = 0; i < route.size(); ++i) {
      const Vector3 from = route[i], to = route[(i + 1) % route.size()];
      SCOPED_TRACE(std::to_string(from.x) + ", " + std::to_string(from.z) + " to " + std::to_string(to.x) + ", " +
                   std::to_string(to.z));
      eng::NavPathStatus status = eng::NavPathStatus::Invalid;
      const std::vector<Vector3> path = mesh_->FindPath(from, to, &status, &pedestrian);
      ASSERT_EQ(status, eng::NavPathStatus::Complete);
      const Walk walk = Measure(path);
      EXPECT_EQ(walk.inTheStreet, 0.0f);
      EXPECT_EQ(walk.brushingTheStreet, 0.0f);
      ++legs;
    }
  }
  EXPECT_GE(legs, 16);
}

TEST_F(CityPavementTest, TheWayToTheFarCornerAcrossTheStreetCrossesItStraightOver) {
  // From the south-west corner of the first route's block to the far (north-east) corner of the
  // block across the street to the west: straight there would run 39 m down the 14 m street.
  const auto routes = Routes();
  ASSERT_FALSE(routes.empty());
  const Vector3 corner = routes.front().front();
  const Vector3 across = corner + Vector3(-17, 0, 47);
  const eng::NavQueryFilter pedestrian = LevelNavigation::PedestrianFilter();
  eng::NavPathStatus status = eng::NavPathStatus::Invalid;
  const Walk straight = Measure(mesh_->FindPath(corner, across, &status));
  ASSERT_EQ(status, eng::NavPathStatus::Complete);
  const Walk onFoot = Measure(mesh_->FindPath(corner, across, &status, &pedestrian));
  ASSERT_EQ(status, eng::NavPathStatus::Complete);
  EXPECT_GT(straight.inTheStreet, 30.0f) << "the shortest way runs down the street";
  // Over the street and round the cars parked along its kerbs: little more than its width.
  EXPECT_GT(onFoot.inTheStreet, 13.0f);
  EXPECT_LT(onFoot.inTheStreet, 20.0f);
}

}  // namespace
}  // namespace tolvar
