/*
 * Builds a navigation mesh over the real city and checks that paths and walking agents keep out of
 * its buildings. The first test gathers the blockers itself, builds the mesh and searches it
 * directly; the second lets the demo do this frame by frame and then watches its agents. Both
 * measure against footprints taken from the loaded scene's boxes, so a path is judged by the
 * city's own geometry and not by the mesh. Footprints can be gathered only once a frame has run
 * after the scene was requested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "app/GameProcess.h"
#include "app/GameTypes.h"
#include "app/demos/NavMeshDebugView.h"
#include "app/demos/NavigationDemo.h"
#include "platform/base/Log.h"
#include "platform/navigation/LevelGeometry.h"
#include "platform/navigation/NavFixture.h"  // the navigation tests' footprints
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {
namespace {

constexpr double kFrame = 0.02;

// Building footprints and the segment test are the navigation tests' own.
using Rect = eng::navtest::Footprint;
using eng::navtest::SegmentCrosses;

class CityNavigation : public ::testing::Test {
 protected:
  // Layer table and type registry are reached statically and not through an engine, so filling
  // them once serves each engine the tests create. They have to be filled before a scene is loaded
  // or a layer is looked up by name.
  static void SetUpTestSuite() {
    eng::Layers::Load(std::filesystem::path(TOLVAR_TEST_ASSETS) / "Settings/Layers.json");
    RegisterGameTypes(eng::TypeRegistry::Get());
  }

  static eng::Engine::Options Options(const std::filesystem::path& data = {}) {
    eng::Engine::Options o;
    o.assets = TOLVAR_TEST_ASSETS;
    o.dataFolder = data;
    o.seed = 3;
    return o;
  }

  // Footprints of every building box, pulled in a little so paths along a wall do not count.
  static std::vector<Rect> BuildingFootprints(const eng::Engine& engine) {
    std::vector<Rect> out;
    const int buildings = eng::Layers::NameToLayer("Buildings");
    for (auto* set : engine.FindObjectsOfType<eng::StaticBoxSet>()) {
      if (set->gameObject().layer() != buildings) continue;
      for (int i = 0; i < set->boxCount(); ++i) {
        const eng::Bounds b = set->BoxBounds(i);
        // Height is dropped and each side moves in by 0.05: a box from x 10 to 20 is kept as 10.05
        // to 19.95, so a path at x 10.02 passes.
        out.push_back({b.Min().x + 0.05f, b.Min().z + 0.05f, b.Max().x - 0.05f, b.Max().z - 0.05f});
      }
    }
    return out;
  }

  static void LoadCity(eng::Engine& engine) {
    auto& scenes = engine.scenes();
    scenes.LoadBuildList();
    // A build list without the city gets it appended: the scene count is the first free index.
    if (scenes.BuildIndexOf("City") < 0) scenes.RegisterScene("City", scenes.sceneCountInBuildSettings());
    scenes.LoadScene("City");
    // The load is completed by running a frame, so the city is looked up only afterwards.
    engine.RunFrame(kFrame);
    ASSERT_TRUE(engine.Find("City"));
  }
};

TEST_F(CityNavigation, EveryBuildingBlocksAndPathsAcrossTheCityKeepToTheStreets) {
  eng::Engine engine(Options());
  EnableEngineSystems(engine);
  LoadCity(engine);
  const std::vector<Rect> footprints = BuildingFootprints(engine);
  ASSERT_GT(footprints.size(), 500u);

  eng::NavGeometry geometry = eng::LevelGeometry::Gather(engine, eng::LevelGeometrySettings::FromLayerTable());
  // One blocker for each building box shows that the gathering, which goes by the layer table,
  // neither missed a building nor took in other boxes.
  EXPECT_EQ(geometry.Blockers().size(), footprints.size());
  auto mesh = eng::NavMeshBuilder().Build(geometry);
  ASSERT_TRUE(mesh);

  // Opposite corners of the ring road, and two kerbs of streets far apart.
  const std::pair<eng::Vector3, eng::Vector3> trips[] = {
      {{-192, 0, -192}, {192, 0, 192}},
      {{-128, 0, 170}, {128, 0, -170}},
  };
  for (const auto& [from, to] : trips) {
    eng::NavPathStatus status;
    const auto path = mesh->FindPath(from, to, &status);
    ASSERT_EQ(status, eng::NavPathStatus::Complete);
    // Two points are just the ends; a third means at least one corner on the way.
    ASSERT_GE(path.size(), 3u);  // a straight line would cut through blocks
    for (size_t i = 1; i < path.size(); ++i) {
      for (const Rect& r : footprints) {
        ASSERT_FALSE(SegmentCrosses(path[i - 1], path[i], r))
            << "leg " << i << " crosses the building at x " << r.x0 << ".." << r.x1 << ", z " << r.z0 << ".." << r.z1;
      }
    }
  }
  // Roofs are no islands, a point inside a building snaps out of it.
  const Rect& r = footprints.front();
  // The inset is the same on both sides, so this is still the true middle of the building: 10.05
  // and 19.95 give 15.
  const eng::Vector3 inside{(r.x0 + r.x1) * 0.5f, 0.2f, (r.z0 + r.z1) * 0.5f};
  EXPECT_FALSE(mesh->IsOnMesh(inside, 1.0f));
}

// Two engines run one after the other on the same data folder. The first finds it empty, so it has
// to build and save the mesh; the second has to load that file. Each block has its own log
// capture, so the message of one run cannot satisfy the check of the other.
TEST_F(CityNavigation, DemoWalkersWalkTheStreetsAndTheMeshIsCachedForTheNextRun) {
  const std::filesystem::path data = testsupport::FreshFolder("tolvar-navdemo-test");
  {
    eng::LogCapture log;
    eng::Engine engine(Options(data));
    EnableEngineSystems(engine);
    ASSERT_TRUE(StartNavigationDemo(engine));
    engine.RunFrame(kFrame);  // the city loads
    engine.RunFrame(kFrame);  // the demo builds the mesh and places its walkers
    EXPECT_TRUE(log.Contains("navigation mesh built and saved to"));
    EXPECT_TRUE(std::filesystem::exists(data / "navmesh-city.bin"));

    auto* demo = engine.FindObjectOfType<NavigationDemo>();
    ASSERT_TRUE(demo);
    auto* view = engine.FindObjectOfType<NavMeshDebugView>();
    ASSERT_TRUE(view);
    engine.RunFrame(kFrame);
    EXPECT_GT(view->triangleCount(), 1000);

    const std::vector<Rect> footprints = BuildingFootprints(engine);
    std::vector<eng::NavMeshAgent*> walkers = engine.FindObjectsOfType<eng::NavMeshAgent>();
    ASSERT_EQ(walkers.size(), 8u);
    std::map<eng::NavMeshAgent*, eng::Vector3> start;
    for (auto* w : walkers) {
      EXPECT_TRUE(w->isOnNavMesh());
      start[w] = w->transform().position();
    }
    // 1500 frames of 0.02 s make 30 s. Positions are checked after each frame, because a walker
    // cutting through a corner would be missed by a look at the end alone.
    for (int frame = 0; frame < 1500; ++frame) {
      engine.RunFrame(kFrame);
      for (auto* w : walkers) {
        const eng::Vector3 p = w->transform().position();
        for (const Rect& r : footprints)
          ASSERT_FALSE(p.x > r.x0 && p.x < r.x1 && p.z > r.z0 && p.z < r.z1) << w->name();
      }
    }
    for (auto* w : walkers) {
      const eng::Vector3 p = w->transform().position();
      // This is the straight distance on the ground between first and last position, not the
      // length walked; height does not count.
      EXPECT_GT(std::hypot(p.x - start[w].x, p.z - start[w].z), 1.0f) << w->name() << " never moved";
      EXPECT_TRUE(w->hasPath() || w->pathPending()) << w->name() << " stands idle";
    }
    EXPECT_GE(demo->arrivals(), 4);  // 30 s at 3 m/s: most walkers reached a first destination
  }
  {
    eng::LogCapture log;
    eng::Engine engine(Options(data));
    EnableEngineSystems(engine);
    ASSERT_TRUE(StartNavigationDemo(engine));
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(log.Contains("navigation mesh loaded from"));
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace tolvar
