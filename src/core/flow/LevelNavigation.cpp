/*
 * Turns the level's static colliders into a navigation mesh on which people on foot prefer
 * pavements. OnCreate gathers the geometry, marks its roads, installs the pedestrian filter and
 * hands the geometry over for loading or building in the background. Start then decides who waits
 * for the result.
 */
#include "core/flow/LevelNavigation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/flow/LoaderScript.h"
#include "platform/base/Log.h"
#include "platform/navigation/LevelGeometry.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {
constexpr const char* kCacheFileName = "navmesh-city.bin";
}

std::filesystem::path LevelNavigation::CacheFile(const eng::Engine& engine) {
  const std::filesystem::path& data = engine.options().dataFolder;
  return (data.empty() ? std::filesystem::temp_directory_path() : data) / kCacheFileName;
}

bool LevelNavigation::MarkRoads(eng::NavGeometry& geometry) {
  const std::vector<float>& v = geometry.Vertices();
  const std::vector<int>& index = geometry.Indices();
  // A triangle's height is that of its highest corner, so a slope that starts at street level but
  // climbs beyond the limit is not taken for road.
  auto height = [&](int t) {
    float top = -INFINITY;
    for (int k = 0; k < 3; ++k) top = std::max(top, v[static_cast<size_t>(index[t * 3 + k]) * 3 + 1]);
    return top;
  };
  // With no walkable triangle this stays infinite, but then the pavement search finds nothing
  // either and the method returns before using it.
  float lowest = INFINITY;
  for (int t = 0; t < geometry.TriangleCount(); ++t) {
    if (geometry.Walkable()[static_cast<size_t>(t)]) lowest = std::min(lowest, height(t));
  }
  // Without pavements a step up from the lowest ground, that ground is no street: a yard, a field.
  bool pavements = false;
  for (int t = 0; t < geometry.TriangleCount() && !pavements; ++t) {
    const float rise = height(t) - lowest;
    pavements = geometry.Walkable()[static_cast<size_t>(t)] && rise > kRoadRise && rise <= kKerbHeight;
  }
  if (!pavements) return false;
  const eng::Bounds all = geometry.BuildBounds().value_or(geometry.GetBounds());
  // With the lowest ground and the bounds' bottom at 0 and pavements at 0.15, the pavement's rise
  // lies between 0.12 and 0.4, so the box reaches from -1 to 0.12: it takes in the street and ends
  // below the pavement.
  const float bottom = std::min(all.Min().y, lowest) - 1.0f, top = lowest + kRoadRise;
  eng::NavAreaVolume road;
  road.center = {all.center.x, (bottom + top) * 0.5f, all.center.z};
  road.extents = {all.extents.x + 1.0f, (top - bottom) * 0.5f, all.extents.z + 1.0f};
  road.area = kRoadArea;
  // The border is laid around kRoadArea, so the road volume has to be added first.
  return geometry.AddAreaVolume(road) && geometry.AddAreaBorder({kRoadArea, kKerbsideArea, kKerbsideWidth});
}

eng::NavQueryFilter LevelNavigation::PedestrianFilter() {
  eng::NavQueryFilter filter;
  filter.SetAreaCost(kRoadArea, kRoadCost).SetAreaCost(kKerbsideArea, kKerbsideCost);
  return filter;
}

void LevelNavigation::OnCreate() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  if (!nav) {
    eng::Log::Info("[LevelNavigation] the engine runs no navigation system; nobody walks the level");
    return;
  }
  eng::LevelGeometryStats stats;
  eng::NavGeometry geometry =
      eng::LevelGeometry::Gather(engine(), eng::LevelGeometrySettings::FromLayerTable(), &stats);
  if (geometry.Empty()) {
    eng::Log::Warning("[LevelNavigation] the level has no static colliders to walk on");
    return;
  }
  // The result is not needed: a level without pavements still gets its mesh, just without streets.
  // The marking must come before the geometry is moved away below.
  MarkRoads(geometry);
  nav->SetQueryFilter(kPedestrianFilter, PedestrianFilter());
  const std::filesystem::path file = cacheFile.empty() ? CacheFile(engine()) : std::filesystem::path(cacheFile);
  eng::Log::Info("[LevelNavigation] " + std::to_string(geometry.TriangleCount()) + " triangles, " +
                 std::to_string(stats.blockers) + " buildings; mesh from " + file.string());
  nav->LoadOrBuildInBackground(std::move(geometry), eng::NavMeshSettings{}, file);
}

void LevelNavigation::Start() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  // Nothing is pending when OnCreate gave up early or the mesh is already in.
  if (!nav || !nav->meshPending()) return;
  // The loading panel shows the work and waits for it; without one the level waits here.
  if (engine().FindObjectOfType<LoaderScript>()) return;
  nav->FinishPendingMesh();
}

}  // namespace tolvar
