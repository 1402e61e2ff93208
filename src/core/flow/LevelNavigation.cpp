#include "core/flow/LevelNavigation.h"

#include <string>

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
  const std::filesystem::path file = cacheFile.empty() ? CacheFile(engine()) : std::filesystem::path(cacheFile);
  eng::Log::Info("[LevelNavigation] " + std::to_string(geometry.TriangleCount()) + " triangles, " +
                 std::to_string(stats.blockers) + " buildings; mesh from " + file.string());
  nav->LoadOrBuildInBackground(std::move(geometry), eng::NavMeshSettings{}, file);
}

void LevelNavigation::Start() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  if (!nav || !nav->meshPending()) return;
  // The loading panel shows the work and waits for it; without one the level waits here.
  if (engine().FindObjectOfType<LoaderScript>()) return;
  nav->FinishPendingMesh();
}

}  // namespace tolvar
