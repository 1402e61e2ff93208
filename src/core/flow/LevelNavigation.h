#pragma once
// The game scene's navigation mesh. When its object comes alive (after the city, which comes first in
// the scene file) it gathers the static colliders of the level and hands them to the navigation
// system, which loads the mesh from the cache file in the data folder, or builds and saves it the first
// time, on a worker thread. The loading panel shows that work and waits for it; without the panel the
// level's first frame waits for the mesh, so that the figures set off on the same frame every run.
// The streets are the level's lowest walkable ground: their polygons are marked as road, and people
// on foot search with a filter on which road costs many times its length, so they keep to pavements
// and parks, clear of the kerb, and cross where the street is narrowest.
#include <filesystem>
#include <string>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavQueryFilter.h"
#include "platform/scene/Component.h"

namespace eng {
class Engine;
}

namespace tolvar {

class LevelNavigation : public eng::Component {
 public:
  // The mesh's kind of ground for the streets, and the filter (NavMeshAgent::queryFilter) of the
  // people on foot, for whom a metre of road counts as kRoadCost metres.
  static constexpr int kRoadArea = 1;
  static constexpr int kPedestrianFilter = 1;
  static constexpr float kRoadCost = 10.0f;
  // The strip of pavement along the street, kKerbsideWidth wide, costs them a little more than the
  // rest, so that they walk clear of the kerb's edge (and do not brush the street passing a lamp).
  static constexpr int kKerbsideArea = 2;
  static constexpr float kKerbsideWidth = 0.75f;
  static constexpr float kKerbsideCost = 3.0f;
  // Walkable ground no higher than this above the lowest walkable surface is road; pavements and
  // kerbs stand 0.15 m and more above the street.
  static constexpr float kRoadRise = 0.12f;
  // The tallest kerb: a level has streets only when some walkable ground stands up to this much
  // above its lowest.
  static constexpr float kKerbHeight = 0.4f;

  // Where the mesh is kept; empty: CacheFile's.
  std::string cacheFile;

  // Marks the streets of the geometry (its lowest walkable ground) as kRoadArea and the pavement
  // along them as kKerbsideArea; false, with nothing marked, when it has no pavements.
  static bool MarkRoads(eng::NavGeometry& geometry);
  // The filter people on foot search with.
  static eng::NavQueryFilter PedestrianFilter();

  // The city's mesh in the data folder (the system's temporary folder when the game keeps no data).
  // The navigation demo keeps its mesh in the same file.
  static std::filesystem::path CacheFile(const eng::Engine& engine);

 protected:
  void OnCreate() override;
  void Start() override;
};

}  // namespace tolvar
