/*
 * Runs a crowd of agents over the city's navigation mesh. StartNavigationDemo requests the city
 * and creates the controller and a flying camera, both of which must outlast the scene change. The
 * controller's Update waits for the city, then builds or loads the mesh, adds the debug view and
 * spawns the walkers, in that order, because spawning samples the mesh. Later frames count
 * arrivals and hand out new destinations.
 */
#include "app/demos/NavigationDemo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/demos/FreeFlyCamera.h"
#include "app/demos/NavMeshDebugView.h"
#include "core/flow/LevelNavigation.h"
#include "platform/base/Log.h"
#include "platform/navigation/LevelGeometry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

constexpr const char* kCityScene = "City";

const eng::Color kWalkerColors[] = {
    {1.0f, 0.2f, 0.2f, 1},  {1.0f, 0.85f, 0.1f, 1}, {0.2f, 1.0f, 0.3f, 1}, {1.0f, 0.4f, 0.9f, 1},
    {1.0f, 0.55f, 0.1f, 1}, {0.6f, 0.3f, 1.0f, 1},  {0.1f, 1.0f, 0.9f, 1}, {1.0f, 1.0f, 1.0f, 1},
};

// Distance on the ground plane; height is ignored, so a point on a roof straight above counts as 0
// away.
float Flat(eng::Vector3 a, eng::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void NavigationDemo::Register(eng::TypeRegistry& registry) {
  registry.RegisterComponent<NavigationDemo>("NavigationDemo", [](eng::ClassBuilder<NavigationDemo>& b) {
    b.Field("agentCount", &NavigationDemo::agentCount)
        .Field("areaCenter", &NavigationDemo::areaCenter)
        .Field("areaHalfSize", &NavigationDemo::areaHalfSize)
        .Field("minWalk", &NavigationDemo::minWalk);
  });
  NavMeshDebugView::Register(registry);
}

void NavigationDemo::Update() {
  if (!started_) {
    // The city arrives at the end of the frame that asked for it.
    if (!engine().Find(kCityScene)) return;
    // Set before the mesh is built, so a failed build is reported once and not tried again every
    // frame.
    started_ = true;
    if (!BuildMesh()) return;
    engine().CreateObject("NavMesh Debug View").AddComponent<NavMeshDebugView>();
    SpawnWalkers();
    return;
  }
  for (auto& handle : walkers_) {
    eng::NavMeshAgent* agent = handle.get();
    // While a path is still being worked out, hasPath and remainingDistance do not describe the
    // new destination yet.
    if (!agent || agent->pathPending()) continue;
    // The extra 0.2 m lets a walker count as arrived when it halts slightly short: with a stopping
    // distance of 0.5, anything up to 0.7 m is enough.
    const bool arrived = agent->hasPath() && agent->remainingDistance() <= agent->stoppingDistance + 0.2f;
    if (arrived) ++arrivals_;
    // A walker without a path also gets a destination here, so one whose search failed at spawning
    // is tried again on later frames.
    if (arrived || !agent->hasPath()) PickDestination(*agent);
  }
}

// Gathers the city's geometry, then gets the mesh from the cache file or builds it, and gives it
// to the navigation system. On false the system's mesh is left untouched and the caller spawns
// nothing.
bool NavigationDemo::BuildMesh() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  if (!nav) {
    eng::Log::Error("[NavigationDemo] the engine runs no navigation system");
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  eng::LevelGeometryStats stats;
  eng::NavGeometry geometry =
      eng::LevelGeometry::Gather(engine(), eng::LevelGeometrySettings::FromLayerTable(), &stats);
  // Marked as the game scene marks it, so that both use the one cached mesh.
  LevelNavigation::MarkRoads(geometry);
  const auto gathered = std::chrono::steady_clock::now();
  eng::NavMeshCache cache(LevelNavigation::CacheFile(engine()));
  std::unique_ptr<eng::NavMesh> mesh = cache.LoadOrBuild(geometry, eng::NavMeshSettings{});
  const auto done = std::chrono::steady_clock::now();
  if (!mesh) {
    eng::Log::Error("[NavigationDemo] no navigation mesh for the city");
    return false;
  }
  // The two times are kept apart because the geometry is gathered on every run, even when the mesh
  // itself comes from the cache.
  const double gatherSeconds = std::chrono::duration<double>(gathered - start).count();
  const double meshSeconds = std::chrono::duration<double>(done - gathered).count();
  char line[320];
  std::snprintf(
      line, sizeof line,
      "[NavigationDemo] city geometry: %d box sets, %d walkable tops, %d solid boxes, %d blockers, %d triangles "
      "(%.3f s); navigation mesh %s %s in %.3f s: %d tiles, %d polygons",
      stats.boxSets, stats.walkableBoxes, stats.solidBoxes, stats.blockers, geometry.TriangleCount(), gatherSeconds,
      cache.LoadedFromCache() ? "loaded from" : "built and saved to", cache.File().c_str(), meshSeconds,
      mesh->TileCount(), mesh->PolygonCount());
  eng::Log::Info(line);
  // Ownership passes to the navigation system here, so the counts in the log line have to be read
  // from the mesh before this.
  nav->SetMesh(std::move(mesh));
  return true;
}

// Picks random spots in the square and snaps each to the mesh. The system must already hold a
// mesh, which Update ensures by spawning only after BuildMesh succeeds. out is written only on
// success.
bool NavigationDemo::RandomPoint(eng::Vector3& out) {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  eng::RandomSource& random = engine().random();
  for (int attempt = 0; attempt < 30; ++attempt) {
    // With the default area, x falls between 52 and 140 and z between -140 and -52; the probe
    // starts 0.5 above the centre's height.
    const eng::Vector3 probe{areaCenter.x + random.Range(-areaHalfSize, areaHalfSize), areaCenter.y + 0.5f,
                             areaCenter.z + random.Range(-areaHalfSize, areaHalfSize)};
    // The walkable point may lie beside the probe, so a result can fall slightly outside the
    // square.
    if (auto p = nav->mesh()->SamplePosition(probe, 3.0f)) {
      out = *p;
      return true;
    }
  }
  return false;
}

void NavigationDemo::SpawnWalkers() {
  for (int i = 0; i < agentCount; ++i) {
    eng::Vector3 at;
    // Thirty failed probes suggest that the area has hardly any walkable ground, so spawning stops
    // with the walkers made so far.
    if (!RandomPoint(at)) break;
    eng::GameObject& walker = engine().CreateObject("Walker " + std::to_string(i + 1));
    walker.transform().SetPosition(at);
    // The body stands on the agent's point: a capsule 0.8 m wide and 1.8 m tall.
    eng::GameObject& body = engine().CreateObject("Body", &walker.transform());
    // Raised by half its height of 1.8 m, so that the capsule's foot and not its middle is at the
    // walker's position.
    body.transform().SetLocalPosition({0, 0.9f, 0});
    body.transform().SetLocalScale({0.8f, 0.9f, 0.8f});
    auto& renderer = body.AddComponent<eng::MeshRenderer>();
    renderer.SetMesh(eng::Mesh::Primitive(eng::PrimitiveType::Capsule));
    // The index wraps round the eight colours, so a ninth walker would look like the first.
    renderer.SetMaterial(eng::Material(kWalkerColors[i % std::size(kWalkerColors)]));

    auto& agent = walker.AddComponent<eng::NavMeshAgent>();
    // Speeds repeat in steps of four: 3.0, 3.25, 3.5 and 3.75, which keeps the walkers from moving
    // in lockstep.
    agent.speed = 3.0f + 0.25f * static_cast<float>(i % 4);
    agent.stoppingDistance = 0.5f;
    walkers_.emplace_back(agent);
    PickDestination(agent);
  }
  eng::Log::Info("[NavigationDemo] " + std::to_string(walkers_.size()) + " walkers");
}

// Tries up to 20 random points and takes the first that is far enough away and fully reachable. On
// false the agent has been given no new destination by a successful call.
bool NavigationDemo::PickDestination(eng::NavMeshAgent& agent) {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  const eng::Vector3 from = agent.transform().position();
  for (int attempt = 0; attempt < 20; ++attempt) {
    eng::Vector3 to;
    if (!RandomPoint(to) || Flat(from, to) < minWalk) continue;
    eng::NavPathStatus status;
    nav->mesh()->FindPath(from, to, &status);
    // Paths that end short of the target are refused, since the walker could then never get near
    // the point it was sent to.
    if (status == eng::NavPathStatus::Complete && agent.SetDestination(to)) return true;
  }
  return false;
}

bool StartNavigationDemo(eng::Engine& engine) {
  auto& scenes = engine.scenes();
  // A city that is not in the build list is appended, taking the index just past the current last
  // one.
  if (scenes.BuildIndexOf(kCityScene) < 0) scenes.RegisterScene(kCityScene, scenes.sceneCountInBuildSettings());
  if (!scenes.CanStreamedLevelBeLoaded(kCityScene)) {
    std::fprintf(stderr, "tolvar: the navigation demo needs the city scene (Scenes/City.json)\n");
    return false;
  }
  // The types must be known to the registry before the components are used.
  NavigationDemo::Register(eng::TypeRegistry::Get());
  scenes.LoadScene(kCityScene);

  eng::GameObject& demo = engine.CreateObject("Navigation Demo");
  demo.AddComponent<NavigationDemo>();
  // The city replaces the current scene at the end of the frame, after these objects exist, so
  // they are marked to survive the load.
  engine.KeepAlive(demo);

  eng::GameObject& camera = engine.CreateObject("Main Camera");
  camera.AddComponent<eng::Camera>();
  camera.AddComponent<FreeFlyCamera>();
  camera.transform().SetPosition({60, 42, -134});
  camera.transform().LookAt({98, 0, -92});
  engine.KeepAlive(camera);
  return true;
}

}  // namespace tolvar
