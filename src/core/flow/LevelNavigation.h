#pragma once
// The game scene's navigation mesh. When its object comes alive (after the city, which comes first in
// the scene file) it gathers the static colliders of the level and hands them to the navigation
// system, which loads the mesh from the cache file in the data folder, or builds and saves it the first
// time, on a worker thread. The loading panel shows that work and waits for it; without the panel the
// level's first frame waits for the mesh, so that the figures set off on the same frame every run.
#include <filesystem>
#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Engine;
}

namespace tolvar {

class LevelNavigation : public eng::Component {
 public:
  // Where the mesh is kept; empty: CacheFile's.
  std::string cacheFile;

  // The city's mesh in the data folder (the system's temporary folder when the game keeps no data).
  // The navigation demo keeps its mesh in the same file.
  static std::filesystem::path CacheFile(const eng::Engine& engine);

 protected:
  void OnCreate() override;
  void Start() override;
};

}  // namespace tolvar
