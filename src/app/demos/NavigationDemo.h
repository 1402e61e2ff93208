#pragma once
// `tolvar --demo navigation`: the city with its navigation mesh drawn over it and a few brightly
// coloured walkers heading for random reachable points, a new one each time they arrive.
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Engine;
class NavMeshAgent;
class TypeRegistry;
}  // namespace eng

namespace tolvar {

class NavigationDemo : public eng::Component {
 public:
  int agentCount = 8;
  // Walkers start and walk within this square (half side, metres) so the camera keeps them in view.
  eng::Vector3 areaCenter{96, 0, -96};
  float areaHalfSize = 44.0f;
  float minWalk = 15.0f;  // metres between a walker and its next destination, at least

  int walkerCount() const { return static_cast<int>(walkers_.size()); }
  // Destinations reached so far, by all walkers together.
  int arrivals() const { return arrivals_; }

  static void Register(eng::TypeRegistry& registry);

 protected:
  void Update() override;

 private:
  bool BuildMesh();
  void SpawnWalkers();
  bool PickDestination(eng::NavMeshAgent& agent);
  bool RandomPoint(eng::Vector3& out);

  bool started_ = false;
  std::vector<eng::Handle<eng::NavMeshAgent>> walkers_;
  int arrivals_ = 0;
};

// Loads the city and sets the demo up; false when the city cannot be loaded.
bool StartNavigationDemo(eng::Engine& engine);

}  // namespace tolvar
